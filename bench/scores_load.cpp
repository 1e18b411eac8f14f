// gobix-scores-load: clients that keep a connection each and send one kind of request as fast as
// answers come, for a time; then how many were answered a second and how long they took.
//   gobix-scores-load PORT SECONDS CLIENTS enter LINKS [ANSWERED]  games from LINKS, one a line
//   gobix-scores-load PORT SECONDS CLIENTS read                   the table's first twenty
// ANSWERED gets the id of every game answered as entered (201 or 200), one a line. Prints
// "name value" lines: requests, answered_per_s (2xx), refused (4xx/5xx), failed (no answer),
// p50_ms, p99_ms.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;

// Each client thread fills a Tally of its own and main adds them up after joining, so the counts
// need no lock. Every request leaves one latency and raises exactly one of the three counters.
struct Tally {
    std::vector<double> latencies_ms;
    long answered = 0, refused = 0, failed = 0;
    std::vector<std::int64_t> ids;
};

// Blank lines are skipped and take no number, so the names run Load 1, Load 2 and so on over the
// links actually kept.
std::vector<std::string> bodies_of(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> bodies;
    int n = 0;
    for (std::string link; std::getline(in, link);) {
        if (!link.empty()) {
            bodies.push_back(
                nlohmann::json{{"link", link}, {"name", "Load " + std::to_string(++n)}}.dump());
        }
    }
    return bodies;
}

// Sends one request at a time until `end`, posting from `bodies`, or reading the table when it is
// null. Starting at `first` and moving on by `step` keeps the clients on different links until the
// list wraps: with 3 clients and 10 links, client 1 sends 1, 4, 7 and then 10 % 10 = 0, which
// client 0 has already sent.
void client(int port, Clock::time_point end, const std::vector<std::string>* bodies,
            std::size_t first, std::size_t step, Tally& tally) {
    httplib::Client connection("127.0.0.1", port);
    connection.set_keep_alive(true);
    connection.set_tcp_nodelay(true);
    connection.set_read_timeout(30, 0);
    std::size_t next = first;
    // The time is checked only between requests, so one already under way at `end` is still
    // finished and counted.
    while (Clock::now() < end) {
        const auto start = Clock::now();
        httplib::Result result =
            bodies ? connection.Post("/api/v1/games", (*bodies)[next % bodies->size()],
                                     "application/json")
                   : connection.Get("/api/v1/scores?limit=20");
        next += step;
        // Taken before the result is looked at, so failed requests count in the percentiles too;
        // the pause after a failure does not.
        tally.latencies_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!result) {
            ++tally.failed;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the server is away
            continue;
        }
        if (result->status >= 200 && result->status < 300) {
            ++tally.answered;
            if (bodies) {
                // With exceptions turned off, a body that is not JSON gives a discarded value,
                // which fails is_object() and adds no id.
                const auto body = nlohmann::json::parse(result->body, nullptr, false);
                if (body.is_object() && body.contains("id")) {
                    tally.ids.push_back(body["id"].get<std::int64_t>());
                }
            }
        } else {
            ++tally.refused;
        }
    }
}

// Takes the value at index p * (n - 1), rounded down: for 200 values and p = 0.99 that is 197.
// nth_element places just that one without a full sort, but reorders the caller's vector.
double percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 4 || (args[3] == "enter" && args.size() < 5)) {
        std::cerr
            << "usage: gobix-scores-load PORT SECONDS CLIENTS enter LINKS [ANSWERED] | read\n";
        return 2;
    }
    const int port = std::stoi(args[0]);
    const double seconds = std::stod(args[1]);
    const auto clients = static_cast<std::size_t>(std::stoul(args[2]));
    std::vector<std::string> bodies;
    if (args[3] == "enter") {
        bodies = bodies_of(args[4]);
    }
    std::vector<Tally> tallies(clients);
    const auto start = Clock::now();
    // The cast turns fractional seconds into the clock's own ticks, so SECONDS may be 0.5.
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < clients; ++i) {
        // std::ref is needed because std::thread copies its arguments. `tallies` already has its
        // full size, so the references stay valid, and `bodies` is only read while the threads
        // run.
        threads.emplace_back(client, port, end, bodies.empty() ? nullptr : &bodies, i, clients,
                             std::ref(tallies[i]));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Measured after the joins, so the rate is over the time really taken, including answers that
    // came after `end`.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Tally all;
    for (Tally& t : tallies) {
        all.latencies_ms.insert(all.latencies_ms.end(), t.latencies_ms.begin(),
                                t.latencies_ms.end());
        all.answered += t.answered;
        all.refused += t.refused;
        all.failed += t.failed;
        all.ids.insert(all.ids.end(), t.ids.begin(), t.ids.end());
    }
    if (args.size() > 5) {
        std::ofstream out(args[5]);
        for (const std::int64_t id : all.ids) {
            out << id << '\n';
        }
    }
    std::cout << "requests " << all.latencies_ms.size() << "\nanswered_per_s "
              << static_cast<long>(static_cast<double>(all.answered) / elapsed) << "\nrefused "
              << all.refused << "\nfailed " << all.failed << "\np50_ms "
              << percentile(all.latencies_ms, 0.5) << "\np99_ms "
              << percentile(all.latencies_ms, 0.99) << "\n";
    return 0;
}
