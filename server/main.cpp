// gobix-scores: the hall of fame's server. Every game it enters it has replayed in the game's own
// rules first: the score in the table is the one the game's inputs reach.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "server/api.h"
#include "server/bounded_server.h"
#include "server/entry_request.h"
#include "server/open_store.h"
#include "server/options.h"

namespace {

using namespace gobix::scores;

int remove_entry(const Options& options) {
    const auto store = open_store(options);
    if (!store->remove(*options.remove)) {
        std::cerr << "gobix-scores: there is no entry " << *options.remove << "\n";
        return 1;
    }
    std::cout << "gobix-scores: entry " << *options.remove << " removed\n";
    return 0;
}

// SIGINT and SIGTERM stop the server, which ends the program once its requests are answered.
std::thread stop_on_signal(httplib::Server& server, const sigset_t& signals) {
    return std::thread([&server, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
}

int serve(const Options& options) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const auto store = open_store(options);
    std::optional<Site> site;
    if (options.site) {
        site.emplace(*options.site);
    }
    const int processors = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int replays = options.replays > 0 ? options.replays : processors;
    RateLimit rate(options.entries_per_minute, options.entries_per_minute);
    ReplayGate gate(replays, replays * 4, std::chrono::milliseconds(2000));

    ConnectionLimits limits;
    limits.threads = static_cast<std::size_t>(options.threads);
    limits.read_request = std::chrono::milliseconds(options.request_deadline_ms);
    BoundedServer server(limits);
    server.set_payload_max_length(kLongestBody);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_default_headers(
        {{"X-Content-Type-Options", "nosniff"},
         {"Referrer-Policy", "no-referrer"},
         // Tells the page, with no request of its own, that its host keeps the table.
         {"Server-Timing", "gobix-scores"},
         {"Content-Security-Policy", site ? site->policy() : std::string("default-src 'none'")}});
    add_routes(server, {*store, rate, gate, site ? &*site : nullptr});

    const int port = options.port == 0
                         ? server.bind_to_any_port(options.host)
                         : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port < 0) {
        std::cerr << "gobix-scores: cannot listen on " << options.host << ":" << options.port
                  << "\n";
        return 1;
    }
    const bool v6 = options.host.find(':') != std::string::npos;
    std::cout << "gobix-scores: listening on http://" << (v6 ? "[" : "") << options.host
              << (v6 ? "]" : "") << ":" << port << "/" << std::endl;
    std::thread stopper = stop_on_signal(server, signals);
    const bool listened = server.listen_after_bind();
    // The signal is blocked in every thread and the stopper waits for it in sigwait: this wakes
    // it to end, it cannot kill it.
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
    return listened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        return options.remove ? remove_entry(options) : serve(options);
    } catch (const UsageError& error) {
        std::cerr << "gobix-scores: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "gobix-scores: " << error.what() << "\n";
        return 1;
    }
}
