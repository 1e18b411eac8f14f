/*
 * Picks the store from the options: a database address wins even when a data folder is given too,
 * and that folder is then left untouched.
 */
#include "server/open_store.h"

#include <filesystem>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace gobix::scores {

std::unique_ptr<Store> open_store(const Options& options) {
    if (options.database) {
        return std::make_unique<PostgresStore>(*options.database);
    }
    // A folder that is already there sets no error.
    std::error_code error;
    std::filesystem::create_directories(options.data, error);
    if (error) {
        throw StoreUnavailable("cannot make " + options.data + ": " + error.message());
    }
    return std::make_unique<SqliteStore>(std::filesystem::path(options.data) / "scores.sqlite3");
}

}  // namespace gobix::scores
