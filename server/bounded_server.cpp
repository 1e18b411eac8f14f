/*
 * Runs an httplib server on a fixed number of threads, with limits on waiting connections and on
 * time. The accepting thread hands each connection to BoundedPool as a task, and a worker runs it
 * through process_and_close_socket, which answers its requests one after another over a
 * DeadlineStream. With the queue full, the same task runs on the accepting thread with
 * turning_away set, and the function sends a short 503 instead. Either way it closes the socket
 * itself.
 */
#include "server/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gobix::scores {

namespace {

using Clock = std::chrono::steady_clock;

// Set on the accepting thread while it turns away a connection the queue has no room for.
thread_local bool turning_away = false;

// A fixed number of threads taking connections from a queue of at most `most_queued`; a
// connection past that is handled at once on the accepting thread, which turns it away.
class BoundedPool : public httplib::TaskQueue {
  public:
    // Threads start in the body, once every member they use is initialised, stopping_ included.
    BoundedPool(std::size_t threads, std::size_t most_queued) : most_queued_(most_queued) {
        for (std::size_t i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { work(); });
        }
    }
    ~BoundedPool() override { shutdown(); }
    // The workers hold this pool's address, so it can be neither copied nor moved.
    BoundedPool(const BoundedPool&) = delete;
    BoundedPool& operator=(const BoundedPool&) = delete;

    void enqueue(std::function<void()> task) override {
        {
            // The lock ends with this block, so turning a connection away does not hold up the
            // workers. Connections being served have left the queue: with most_queued 2, the third
            // one waiting is turned away.
            const std::lock_guard lock(mutex_);
            if (queue_.size() < most_queued_) {
                queue_.push_back(std::move(task));
                ready_.notify_one();
                return;
            }
        }
        // The flag is thread-local and set only around this call, so workers serving other
        // connections do not see it.
        turning_away = true;
        task();
        turning_away = false;
    }

    void shutdown() override {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex, or a worker that has just found nothing to do could miss the
            // notification and sleep on.
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) {
            // Lets shutdown run again from the destructor after an earlier call has joined the
            // threads.
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

  private:
    void work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Stopping alone does not end a worker: it first takes what is still queued, so
                // those sockets get closed too.
                if (queue_.empty()) {
                    return;
                }
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::size_t most_queued_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

int milliseconds_until(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Clamped because poll takes a negative timeout as no limit. At 0 it still reports bytes that
    // have already arrived.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool wait_for(int fd, short events, int milliseconds) {
    pollfd watched{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    // poll also counts an error or a hang-up as ready; the recv or send that follows then reports
    // it.
    return ready > 0;
}

// A family other than IPv4 or IPv6 gives an empty ip and leaves port as it was.
void address_of(const sockaddr_storage& address, std::string& ip, int& port) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

// A connection's socket, read through a buffer: no read waits past the request's deadline, and
// no write waits longer than its step.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(int fd, std::chrono::milliseconds write_step)
        : fd_(fd), write_step_(write_step) {}

    void read_until(Clock::time_point deadline) { deadline_ = deadline; }
    bool holds_unread() const { return begin_ < end_; }

    bool is_readable() const override {
        // Bytes already in the buffer count as readable even after the deadline.
        return holds_unread() || wait_for(fd_, POLLIN, milliseconds_until(deadline_));
    }
    bool is_writable() const override {
        return wait_for(fd_, POLLOUT, static_cast<int>(write_step_.count()));
    }
    ssize_t read(char* ptr, size_t size) override {
        // The socket is read only when the buffer is empty, so unread bytes are not overwritten.
        // Returns -1 once the deadline passes and 0 when the peer has closed.
        if (!holds_unread()) {
            if (!is_readable()) {
                return -1;
            }
            ssize_t got = 0;
            do {
                got = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) {
                return got;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        // May give less than asked. After 300 bytes arrive, a read of 100 leaves begin_ at 100 and
        // end_ at 300, and the next reads need no system call.
        const std::size_t taken = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, taken);
        begin_ += taken;
        return static_cast<ssize_t>(taken);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent = 0;
        do {
            // MSG_NOSIGNAL makes a closed peer an error result, not a SIGPIPE that would end the
            // process. Fewer bytes than size may go out; the count tells the caller.
            sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            address_of(address, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            address_of(address, ip, port);
        }
    }
    socket_t socket() const override { return fd_; }

  private:
    int fd_;
    std::chrono::milliseconds write_step_;
    // Already due at the start: until read_until is called, a read takes only what has arrived.
    Clock::time_point deadline_ = Clock::now();
    std::array<char, 4096> buffer_{};
    // The unread bytes are buffer_[begin_, end_); equal values mean there are none.
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

void close_connection(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace

BoundedServer::BoundedServer(const ConnectionLimits& limits) : limits_(limits) {
    // httplib takes ownership of the pool returned here.
    new_task_queue = [this] { return new BoundedPool(limits_.threads, limits_.most_queued); };
    set_keep_alive_max_count(limits_.requests_per_connection);
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    if (turning_away) {
        // Sent without waiting, since this runs on the accepting thread and a slow client would
        // hold up new connections.
        static constexpr std::string_view kBusy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\n"
            "Connection: close\r\n\r\n";
        ::send(sock, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close_connection(sock);
        return false;
    }
    // An answer's head and body go in two writes: without this the body would wait for the
    // client's delayed acknowledgement of the head.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    DeadlineStream stream(sock, limits_.write_step);
    // Stays true for a connection that closes or idles out before sending a request.
    bool answered = true;
    // With 3 requests allowed, left runs 3, 2, 1, and the last is processed with the order to
    // close the connection. A stopped server begins no further request.
    for (std::size_t left = limits_.requests_per_connection; left > 0 && is_running(); --left) {
        // A client may send its next request along with the last one. Those bytes are already in
        // the buffer, where poll cannot see them, so waiting on the socket could drop a request in
        // hand.
        if (!stream.holds_unread() &&
            !wait_for(sock, POLLIN, static_cast<int>(limits_.between_requests.count()))) {
            break;
        }
        // One deadline covers all the reads of a request, so a client sending byte by byte does
        // not extend it; the next request gets a new one.
        stream.read_until(Clock::now() + limits_.read_request);
        bool closed = false;
        answered = process_request(stream, left == 1, closed, nullptr);
        if (!answered || closed) {
            break;
        }
    }
    close_connection(sock);
    return answered;
}

}  // namespace gobix::scores
