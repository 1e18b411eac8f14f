/*
 * Answers the score table's HTTP requests in JSON. add_routes binds each API path to a Handlers
 * method through guarded, which turns an unreachable store into a 503. A posted game must pass the
 * media type check, the rate limit, the parsing of its body and the replay gate before its link is
 * replayed and the result stored; the first step to fail writes its refusal and ends the request.
 * The routes share one Handlers object, whose Services refer to a store, a rate limit and a gate
 * that must outlive the server.
 */
#include "server/api.h"

#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "playback/link.h"
#include "server/entry_request.h"
#include "server/finished_game.h"
#include "server/sound_lengths.h"

namespace gobix::scores {

namespace {

using nlohmann::json;

// gmtime_r fills this call's own struct, so handlers on several threads do not share one. 0
// seconds gives 1970-01-01T00:00:00Z.
std::string utc_time(std::int64_t seconds) {
    const std::time_t time = seconds;
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The fields common to the successful answers; enter adds "duplicate" to them and game adds
// "link".
json json_of(const Entry& entry) {
    return {{"id", entry.id},       {"name", entry.name}, {"score", entry.score},
            {"level", entry.level}, {"rank", entry.rank}, {"entered", utc_time(entry.entered)}};
}

void answer(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    // Compact output. Bytes that are not valid UTF-8 become the replacement character, where dump
    // would throw by default.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                         "application/json");
}

void refuse(httplib::Response& response, const Refusal& refusal) {
    answer(response, refusal.status, {{"error", refusal.error}, {"message", refusal.message}});
}

bool sent_as_json(const httplib::Request& request) {
    const std::string type = request.get_header_value("Content-Type");
    // Parameters are cut off, so "application/json; charset=utf-8" passes. Without a ';' find
    // gives npos and substr keeps the whole value; a missing header gives an empty one, which
    // fails.
    const std::string media = type.substr(0, type.find(';'));
    return media == "application/json";
}

// The link as it will be shown: what follows its '#', without the blanks around it.
std::string fragment_of(const std::string& link) {
    const std::size_t hash = link.find('#');
    // " #abc " becomes "abc " here and "abc" once the loops below have run. A link without '#' is
    // taken as a bare fragment.
    std::string fragment = hash == std::string::npos ? link : link.substr(hash + 1);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!fragment.empty() && blank(fragment.back())) {
        fragment.pop_back();
    }
    std::size_t first = 0;
    while (first < fragment.size() && blank(fragment[first])) {
        ++first;
    }
    return fragment.substr(first);
}

// Both cases answer 422; only the error code tells a link that is too long from one with any other
// fault.
Refusal refusal_of(const playback::LinkError& error) {
    if (error.fault() == playback::LinkFault::too_long) {
        return {422, "link_too_long", error.what()};
    }
    return {422, "damaged_link", error.what()};
}

// A whole number of at most 9 digits from a query, or `absent` without one; none when it is
// anything else.
std::optional<std::int64_t> count_in(const httplib::Request& request, const char* key,
                                     std::int64_t absent) {
    // Absent and malformed stay apart: no "limit" at all gives the default, while "limit=" or
    // "limit=-5" gives none and so a 400.
    if (!request.has_param(key)) {
        return absent;
    }
    const std::string text = request.get_param_value(key);
    // At most nine digits, so stoll below can neither overflow nor throw; the digit test also
    // rules out signs and blanks.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(text);
}

class Handlers {
  public:
    explicit Handlers(Services services) : s_(services) {}

    void enter(const httplib::Request& request, httplib::Response& response) {
        if (!sent_as_json(request)) {
            refuse(response, {415, "not_json", "The body must be sent as application/json."});
            return;
        }
        int retry_after = 0;
        // Taken before the body is parsed, so a malformed entry still counts against the address,
        // while one refused for its media type does not.
        if (!s_.rate.take(request.remote_addr, RateLimit::Clock::now(), retry_after)) {
            response.set_header("Retry-After", std::to_string(retry_after));
            refuse(response, {429, "too_many_requests",
                              "Too many games from this address lately; try again later."});
            return;
        }
        auto read = read_entry_request(request.body);
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
            refuse(response, *refusal);
            return;
        }
        const EntryRequest& entry = std::get<EntryRequest>(read);
        // Lives until the handler returns, so the turn spans both the replay and the store's
        // write.
        const ReplayGate::Turn turn(s_.gate);
        if (!turn) {
            response.set_header("Retry-After", "1");
            refuse(response, {503, "busy", "The server is replaying too many games; try again."});
            return;
        }
        // Built once per thread, by the first entry that gets this far on it, and reused by later
        // ones.
        thread_local playback::SoundLengths lengths = game_sound_lengths();
        std::optional<FinishedGame> game;
        try {
            game = last_finished_game(entry.link, lengths);
        } catch (const playback::LinkError& error) {
            refuse(response, refusal_of(error));
            return;
        }
        if (!game) {
            refuse(response, {422, "no_finished_game",
                              "The link holds no game that ended by its fourth capture."});
            return;
        }
        // Score, level and digest come from the replay; the request supplies only the name and the
        // link.
        const Added added = s_.store.add({entry.name, game->score, game->level, game->digest,
                                          fragment_of(entry.link), std::time(nullptr)});
        json body = json_of(added.entry);
        body["duplicate"] = added.duplicate;
        // A duplicate is no error: it answers 200 with the entry the store gave back, where a new
        // one answers 201.
        answer(response, added.duplicate ? 200 : 201, body);
    }

    void scores(const httplib::Request& request, httplib::Response& response) {
        const auto limit = count_in(request, "limit", kDefaultLimit);
        const auto offset = count_in(request, "offset", 0);
        // A limit of 0 or 101 is refused, not clamped. offset needs no lower bound here, as
        // count_in lets only digits through.
        if (!limit || *limit < 1 || *limit > kLargestLimit || !offset) {
            refuse(response, {400, "bad_request", "limit is 1 to 100 and offset from 0."});
            return;
        }
        const Page page = s_.store.best(static_cast<int>(*limit), *offset);
        json entries = json::array();
        for (const Entry& entry : page.entries) {
            entries.push_back(json_of(entry));
        }
        answer(response, 200, {{"scores", entries}, {"total", page.total}});
    }

    void game(const httplib::Request& request, httplib::Response& response) {
        // The route's pattern admits 1 to 18 digits, which fit a 64-bit integer, so stoll does not
        // throw.
        const std::string digits = request.matches[1];
        const auto found = s_.store.game(std::stoll(digits));
        if (!found) {
            refuse(response, {404, "not_found", "There is no such entry."});
            return;
        }
        json body = json_of(found->first);
        body["link"] = found->second;
        answer(response, 200, body);
    }

  private:
    Services s_;
};

// Wraps a handler: a store that cannot answer now is told as such, never as a crash.
template <typename Handle>
httplib::Server::Handler guarded(const std::shared_ptr<Handlers>& handlers, Handle handle) {
    // The captured shared_ptr keeps the Handlers alive with the route after add_routes has
    // returned. Exceptions other than StoreUnavailable pass on to the server's exception handler.
    return [handlers, handle](const httplib::Request& request, httplib::Response& response) {
        try {
            ((*handlers).*handle)(request, response);
        } catch (const StoreUnavailable&) {
            response.set_header("Retry-After", "5");
            refuse(response, {503, "unavailable", "The table cannot be reached now; try again."});
        }
    };
}

}  // namespace

void add_routes(httplib::Server& server, Services services) {
    auto handlers = std::make_shared<Handlers>(services);
    server.Post("/api/v1/games", guarded(handlers, &Handlers::enter));
    server.Get("/api/v1/scores", guarded(handlers, &Handlers::scores));
    server.Get(R"(/api/v1/games/(\d{1,18}))", guarded(handlers, &Handlers::game));

    // Decompressing a body would let a small request swell: none is accepted compressed.
    server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            const std::string coding = request.get_header_value("Content-Encoding");
            if (!coding.empty() && coding != "identity") {
                refuse(response, {415, "not_json", "A compressed body is not accepted."});
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // httplib also calls this for error statuses that the handlers set themselves, so a body
    // already written is left alone. What remains are errors such as a path no route matches or a
    // body over the size limit.
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        if (response.status == 413) {
            refuse(response, {413, "too_large", "The request is too large."});
        } else if (request.path.rfind("/api/", 0) == 0) {
            refuse(response, {response.status, response.status == 404 ? "not_found" : "bad_request",
                              "No such request."});
        }
    });
    // Reached by what the handlers throw apart from StoreUnavailable, which guarded has answered
    // by then. The client learns only that the request failed.
    server.set_exception_handler([](const httplib::Request& /*request*/,
                                    httplib::Response& response,
                                    const std::exception_ptr& /*error*/) {
        refuse(response, {500, "internal", "The server failed on this request."});
    });
    if (services.site != nullptr) {
        // The pointer is copied out because services ends with this call, while the route lives
        // on.
        const Site* site = services.site;
        // Registered last, as httplib takes the first route that matches: ahead of the API's
        // routes this pattern would hide their GETs. An unknown GET under /api/ still lands here
        // and gets a JSON 404 in place of a page.
        server.Get(".*", [site](const httplib::Request& request, httplib::Response& response) {
            if (request.path.rfind("/api/", 0) == 0) {
                refuse(response, {404, "not_found", "No such request."});
                return;
            }
            site->serve(request, response);
        });
    }
}

}  // namespace gobix::scores
