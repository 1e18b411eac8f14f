// The table in a PostgreSQL database that several servers share: nothing of it is kept here, so
// that each server gives the same table; one entry per game, whichever server was sent it first.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

namespace gobix::scores {

class PostgresStore : public Store {
  public:
    // Connects to `address` (a postgresql:// URL) and creates the table when it is missing.
    // Throws StoreUnavailable.
    explicit PostgresStore(std::string address);
    ~PostgresStore() override;

    Added add(const NewEntry& entry) override;
    Page best(int limit, std::int64_t offset) override;
    std::optional<std::pair<Entry, std::string>> game(std::int64_t id) override;
    bool remove(std::int64_t id) override;

    struct Connection;

  private:
    class Lease;

    std::string address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace gobix::scores
