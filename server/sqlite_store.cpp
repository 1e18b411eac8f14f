/*
 * Keeps the entries in one SQLite file through a pool of connections, each with its statements
 * prepared once. A method takes a Lease, which hands it an idle connection or opens a new one,
 * then binds and steps statements on it; the lease's end rolls back an open transaction and
 * returns the connection. add queues on writing_ before it takes SQLite's write lock, while
 * readers go on beside it under WAL. mutex_ guards just the idle list and is not held while SQLite
 * works. Failures of SQLite calls surface as StoreUnavailable.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <string>

namespace gobix::scores {

namespace {

// Run on every new connection, so each statement must do nothing when its object exists.
// AUTOINCREMENT never reuses an id, so of two equal scores the lower id is the earlier entry even
// after deletions. The index follows the order best_page asks for.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
    " digest TEXT NOT NULL UNIQUE, link TEXT NOT NULL, entered INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS entries_by_rank ON entries (score DESC, id);";

// At most this many connections wait for the next request; more are opened while needed.
constexpr std::size_t kMostIdle = 16;
// How long SQLite keeps retrying a lock held by another connection before the call fails as busy.
constexpr int kBusyMilliseconds = 5000;

// Indexes both kQueryText and a connection's statements, so the texts must stay in this order;
// kQueries comes last because it is their count.
enum Query { insert, by_digest, by_id, rank_of, best_page, count_all, delete_id, kQueries };

// The insert returns no row when the digest is there already, which is how add learns of a
// duplicate. rank_of counts the higher scores, then the equal ones with a lower id: with 90, 80
// and 80, the second 80 gets 1 + 1 + 1 = 3.
constexpr std::array<const char*, kQueries> kQueryText = {
    "INSERT INTO entries (name, score, level, digest, link, entered) VALUES (?1, ?2, ?3, ?4, ?5, "
    "?6)"
    " ON CONFLICT (digest) DO NOTHING RETURNING id",
    "SELECT id, name, score, level, entered FROM entries WHERE digest = ?1",
    "SELECT id, name, score, level, entered, link FROM entries WHERE id = ?1",
    "SELECT 1 + (SELECT count(*) FROM entries WHERE score > ?1)"
    " + (SELECT count(*) FROM entries WHERE score = ?1 AND id < ?2)",
    "SELECT id, name, score, level, entered FROM entries ORDER BY score DESC, id LIMIT ?1 OFFSET "
    "?2",
    "SELECT count(*) FROM entries",
    "DELETE FROM entries WHERE id = ?1",
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreUnavailable(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(db, "the table");
    }
}

}  // namespace

struct SqliteStore::Connection {
    explicit Connection(const std::filesystem::path& file) {
        // NOMUTEX turns off SQLite's own locking of the connection, so one thread at a time may
        // use it, which holding it through a Lease ensures. NOFOLLOW refuses a path that is a
        // symbolic link.
        if (sqlite3_open_v2(file.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            const std::string message = std::string("cannot open ") + file.string();
            // A failed open usually still gives a handle, which holds the error text and must be
            // closed, but only after fail has read the text from it.
            sqlite3* failed = db;
            db = nullptr;
            try {
                fail(failed, message);
            } catch (...) {
                sqlite3_close(failed);
                throw;
            }
        }
        // A constructor that throws gets no destructor call, so whatever was prepared so far is
        // released here.
        try {
            // Set first, since the statements below may already meet another connection's lock.
            sqlite3_busy_timeout(db, kBusyMilliseconds);
            run(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
            run(db, kSchema);
            for (int q = 0; q < kQueries; ++q) {
                if (sqlite3_prepare_v3(db, kQueryText[q], -1, SQLITE_PREPARE_PERSISTENT,
                                       &statements[q], nullptr) != SQLITE_OK) {
                    fail(db, "a query");
                }
            }
        } catch (...) {
            close();
            throw;
        }
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close() {
        // Statements go first, because sqlite3_close refuses while one is left. Finalizing a null
        // one does nothing, so a half-prepared connection closes the same way.
        for (sqlite3_stmt*& statement : statements) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }

    // A prepared statement, fresh, its parameters bound in order.
    template <typename... Values>
    sqlite3_stmt* query(Query q, const Values&... values) {
        sqlite3_stmt* statement = statements[q];
        // A connection has one statement per Query, so asking for the same one again ends the rows
        // of its earlier use. A reset keeps the old bindings, hence the separate clearing.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        int index = 0;
        (bind(statement, ++index, values), ...);
        return statement;
    }
    void bind(sqlite3_stmt* statement, int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement, index, value));
    }
    void bind(sqlite3_stmt* statement, int index, int value) {
        check(sqlite3_bind_int64(statement, index, value));
    }
    void bind(sqlite3_stmt* statement, int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive this call.
        check(sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
    }
    void check(int status) {
        if (status != SQLITE_OK) {
            fail(db, "a query");
        }
    }
    // Whether the statement gave a row; throws on an error.
    bool step(sqlite3_stmt* statement) {
        const int status = sqlite3_step(statement);
        if (status == SQLITE_ROW) {
            return true;
        }
        if (status != SQLITE_DONE) {
            fail(db, "the table");
        }
        return false;
    }

    // Serves by_digest, by_id and best_page alike, as their first five columns come in this order.
    // The rank stays 0 for the caller to fill in.
    Entry entry_of(sqlite3_stmt* row) const {
        Entry entry;
        entry.id = sqlite3_column_int64(row, 0);
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        entry.name.assign(name ? name : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
        entry.score = sqlite3_column_int64(row, 2);
        entry.level = sqlite3_column_int(row, 3);
        entry.entered = sqlite3_column_int64(row, 4);
        return entry;
    }

    std::int64_t rank(const Entry& entry) {
        sqlite3_stmt* statement = query(rank_of, entry.score, entry.id);
        step(statement);
        return sqlite3_column_int64(statement, 0);
    }

    sqlite3* db = nullptr;
    std::array<sqlite3_stmt*, kQueries> statements{};
};

class SqliteStore::Lease {
  public:
    explicit Lease(SqliteStore& store) : store_(store) {
        {
            const std::lock_guard lock(store_.mutex_);
            if (!store_.idle_.empty()) {
                connection_ = std::move(store_.idle_.back());
                store_.idle_.pop_back();
            }
        }
        // Opened after the mutex is released, so a slow open holds up no other lease.
        if (!connection_) {
            connection_ = std::make_unique<Connection>(store_.file_);
        }
    }
    ~Lease() {
        // Autocommit is off only inside a transaction, so this catches a method that returned
        // early or threw between its BEGIN and COMMIT.
        if (sqlite3_get_autocommit(connection_->db) == 0) {
            sqlite3_exec(connection_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // A statement left in the middle of its rows would keep its read snapshot open while the
        // connection lies idle.
        for (sqlite3_stmt* statement : connection_->statements) {
            sqlite3_reset(statement);
        }
        const std::lock_guard lock(store_.mutex_);
        // When the pool is full the connection stays with the lease and is closed with it.
        if (store_.idle_.size() < kMostIdle) {
            store_.idle_.push_back(std::move(connection_));
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return connection_.get(); }

  private:
    SqliteStore& store_;
    std::unique_ptr<Connection> connection_;
};

SqliteStore::SqliteStore(std::filesystem::path file) : file_(std::move(file)) {
    Lease first(*this);  // creates the table, and tells at once when the file cannot be opened
}

SqliteStore::~SqliteStore() = default;

Added SqliteStore::add(const NewEntry& entry) {
    Lease c(*this);
    Added added;
    // A game entered before is found without waiting for the writer.
    sqlite3_stmt* known = c->query(by_digest, entry.digest);
    if (c->step(known)) {
        added.entry = c->entry_of(known);
        added.duplicate = true;
        sqlite3_reset(known);
        added.entry.rank = c->rank(added.entry);
        return added;
    }
    sqlite3_reset(known);
    const std::lock_guard writer(writing_);
    // IMMEDIATE takes the write lock at the start, so no other writer can come between the insert,
    // the lookup of a duplicate and the rank.
    run(c->db, "BEGIN IMMEDIATE");
    sqlite3_stmt* inserted = c->query(insert, entry.name, entry.score, entry.level, entry.digest,
                                      entry.link, entry.entered);
    if (c->step(inserted)) {
        added.entry = {sqlite3_column_int64(inserted, 0),
                       entry.name,
                       entry.score,
                       entry.level,
                       0,
                       entry.entered};
        c->step(inserted);  // to its end, which writes the row
    } else {
        // The same digest was entered between the first lookup and the write lock, so that entry
        // is the answer.
        sqlite3_stmt* first = c->query(by_digest, entry.digest);
        if (!c->step(first)) {
            fail(c->db, "an entry that is neither new nor there");
        }
        added.entry = c->entry_of(first);
        added.duplicate = true;
    }
    added.entry.rank = c->rank(added.entry);
    sqlite3_reset(inserted);
    run(c->db, "COMMIT");
    return added;
}

Page SqliteStore::best(int limit, std::int64_t offset) {
    Lease c(*this);
    // One transaction around both queries, so the page and the total come from the same snapshot.
    run(c->db, "BEGIN");
    Page page;
    sqlite3_stmt* rows = c->query(best_page, limit, offset);
    while (c->step(rows)) {
        Entry entry = c->entry_of(rows);
        // Rows come in rank order, so no rank query is needed: with offset 20, the first row gets
        // 20 + 0 + 1 = 21.
        entry.rank = offset + static_cast<std::int64_t>(page.entries.size()) + 1;
        page.entries.push_back(std::move(entry));
    }
    sqlite3_stmt* count = c->query(count_all);
    c->step(count);
    page.total = sqlite3_column_int64(count, 0);
    sqlite3_reset(rows);
    sqlite3_reset(count);
    run(c->db, "COMMIT");
    return page;
}

std::optional<std::pair<Entry, std::string>> SqliteStore::game(std::int64_t id) {
    Lease c(*this);
    run(c->db, "BEGIN");
    sqlite3_stmt* row = c->query(by_id, id);
    if (!c->step(row)) {
        return std::nullopt;
    }
    Entry entry = c->entry_of(row);
    const auto* link = reinterpret_cast<const char*>(sqlite3_column_text(row, 5));
    std::string text(link ? link : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 5)));
    entry.rank = c->rank(entry);
    sqlite3_reset(row);
    run(c->db, "COMMIT");
    return std::make_pair(std::move(entry), std::move(text));
}

bool SqliteStore::remove(std::int64_t id) {
    Lease c(*this);
    c->step(c->query(delete_id, id));
    // Counts the rows of this connection's last write, so it is read while the lease still holds
    // it: 1 when the id was there, 0 when not.
    return sqlite3_changes(c->db) > 0;
}

}  // namespace gobix::scores
