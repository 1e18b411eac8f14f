// The HTTP server with bounds on what clients may hold: a fixed pool of threads with a bounded
// queue of connections (past it a connection is answered 503 at once and closed), a deadline for
// reading each whole request (a client that sends it a byte at a time is cut off), a bound on the
// wait for the next request of a kept-alive connection and on the requests it may send.
#pragma once

#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace gobix::scores {

struct ConnectionLimits {
    std::size_t threads = 32;
    std::size_t most_queued = 256;
    std::chrono::milliseconds read_request{10'000};  // a request's line, headers and body
    std::chrono::milliseconds between_requests{5'000};
    std::chrono::milliseconds write_step{5'000};  // each write of the answer
    std::size_t requests_per_connection = 100;
};

class BoundedServer : public httplib::Server {
  public:
    explicit BoundedServer(const ConnectionLimits& limits);

  private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
};

}  // namespace gobix::scores
