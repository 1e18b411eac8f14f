// The table in a SQLite file, in WAL mode with full sync: an entry answered as entered is on disk.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/store.h"

namespace gobix::scores {

class SqliteStore : public Store {
  public:
    // Opens (creating it and its table when new) the file `file`. Throws StoreUnavailable.
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;

    Added add(const NewEntry& entry) override;
    Page best(int limit, std::int64_t offset) override;
    std::optional<std::pair<Entry, std::string>> game(std::int64_t id) override;
    bool remove(std::int64_t id) override;

    struct Connection;

  private:
    // A connection of the pool, given back when the lease ends.
    class Lease;

    std::filesystem::path file_;
    // One writer at a time, as SQLite allows: here, rather than in SQLite's sleeps while busy.
    std::mutex writing_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace gobix::scores
