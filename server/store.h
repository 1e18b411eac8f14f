// The table of entries, behind one interface that a SQLite file and a PostgreSQL database both
// keep, so that the request handlers do not know which holds it. Every method may be called from
// any thread at once; each throws StoreUnavailable when the store cannot do it now.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"

namespace gobix::scores {

struct Entry {
    std::int64_t id = 0;
    std::string name;
    nombre score = 0;
    int level = 0;
    std::int64_t rank = 0;  // from 1: higher scores, and the same score entered earlier, come first
    std::int64_t entered = 0;  // seconds since 1970, UTC
};

struct NewEntry {
    std::string name;
    nombre score = 0;
    int level = 0;
    std::string digest;  // the game's, one entry per digest
    std::string link;    // what follows the page's '#'
    std::int64_t entered = 0;
};

struct Added {
    Entry entry;
    bool duplicate = false;  // the game was there already: `entry` is the first one
};

struct Page {
    std::vector<Entry> entries;  // the best first
    std::int64_t total = 0;
};

class StoreUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    virtual ~Store() = default;
    virtual Added add(const NewEntry& entry) = 0;
    virtual Page best(int limit, std::int64_t offset) = 0;
    // The entry and its link.
    virtual std::optional<std::pair<Entry, std::string>> game(std::int64_t id) = 0;
    // Whether there was such an entry.
    virtual bool remove(std::int64_t id) = 0;
};

}  // namespace gobix::scores
