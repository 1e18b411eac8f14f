// The hall of fame's JSON API, versioned under /api/v1/: entering a game once it is proven by
// replaying it, the table, one entry and its link. Every refusal is {"error", "message"}.
#pragma once

#include <chrono>
#include <memory>

#include <httplib.h>

#include "server/rate_limit.h"
#include "server/replay_gate.h"
#include "server/site.h"
#include "server/store.h"

namespace gobix::scores {

inline constexpr int kDefaultLimit = 20;
inline constexpr int kLargestLimit = 100;

struct Services {
    Store& store;
    RateLimit& rate;
    ReplayGate& gate;
    const Site* site = nullptr;  // none: only the API is served
};

// The API's routes, and the site's when there is one, on `server`.
void add_routes(httplib::Server& server, Services services);

}  // namespace gobix::scores
