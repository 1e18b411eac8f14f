// The store the command line names: PostgreSQL at --database's address, else a SQLite file in
// --data's folder (created when missing).
#pragma once

#include <memory>

#include "server/options.h"
#include "server/store.h"

namespace gobix::scores {

std::unique_ptr<Store> open_store(const Options& options);

}  // namespace gobix::scores
