/*
 * Turns a request's raw body into an EntryRequest or the Refusal to answer it with; size, JSON
 * shape and name are checked in that order, and the first failure decides the status.
 */
#include "server/entry_request.h"

#include <nlohmann/json.hpp>

#include "server/name_rule.h"

namespace gobix::scores {

namespace {

Refusal bad_request(const std::string& message) {
    return {400, "bad_request", message};
}

}  // namespace

std::variant<EntryRequest, Refusal> read_entry_request(std::string_view body) {
    if (body.size() > kLongestBody) {
        return Refusal{413, "too_large", "The request is too large."};
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // check below refuses it as well.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        return bad_request("The body is not a JSON object.");
    }
    const auto link = json.find("link");
    const auto name = json.find("name");
    if (link == json.end() || !link->is_string() || name == json.end() || !name->is_string()) {
        return bad_request("The body needs a string \"link\" and a string \"name\".");
    }
    EntryRequest request{link->get<std::string>(), name->get<std::string>()};
    if (const auto fault = name_fault(request.name)) {
        return Refusal{422, "name_refused", *fault};
    }
    return request;
}

}  // namespace gobix::scores
