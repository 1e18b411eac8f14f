/*
 * Keeps the table in PostgreSQL through libpq, with a pool of idle connections guarded by a mutex.
 * Each operation holds a Lease, which takes an idle connection or opens one and gives it back at
 * the end of the scope, so no two threads use one connection at once. Opening a connection creates
 * the table if needed and prepares the queries that run() later calls by number. Ranks are not
 * stored but worked out from score and id on each read.
 */
#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>

namespace gobix::scores {

namespace {

// Any number: the lock that lets one server at a time create the table.
constexpr const char* kSchema =
    "SELECT pg_advisory_lock(7340033);"
    "CREATE TABLE IF NOT EXISTS entries ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " name TEXT NOT NULL, score BIGINT NOT NULL, level INTEGER NOT NULL,"
    " digest TEXT NOT NULL UNIQUE, link TEXT NOT NULL, entered BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS entries_by_rank ON entries (score DESC, id);"
    "SELECT pg_advisory_unlock(7340033);";

// Bounds the connections kept idle, not those open: if 20 leases end together, 16 connections stay
// and 4 are closed.
constexpr std::size_t kMostIdle = 16;

// Each value is both an index into kQueryText and the prepared statement's name, so the two lists
// must keep the same order, with kQueries last as the count.
enum Query { insert, by_digest, by_id, rank_of, best_page, count_all, delete_id, kQueries };

// The SELECTs of entries list their first five columns in the order entry_of reads them. rank_of
// counts by the same order best_page sorts by: with scores 50 (id 1), 40 (id 2) and 40 (id 5), id
// 5 gets 1 + 1 + 1 = 3.
constexpr std::array<const char*, kQueries> kQueryText = {
    "INSERT INTO entries (name, score, level, digest, link, entered) VALUES ($1, $2, $3, $4, $5, "
    "$6)"
    " ON CONFLICT (digest) DO NOTHING RETURNING id",
    "SELECT id, name, score, level, entered FROM entries WHERE digest = $1",
    "SELECT id, name, score, level, entered, link FROM entries WHERE id = $1",
    "SELECT 1 + (SELECT count(*) FROM entries WHERE score > $1)"
    " + (SELECT count(*) FROM entries WHERE score = $1 AND id < $2)",
    "SELECT id, name, score, level, entered FROM entries ORDER BY score DESC, id LIMIT $1 OFFSET "
    "$2",
    "SELECT count(*) FROM entries",
    "DELETE FROM entries WHERE id = $1",
};

std::int64_t number(const PGresult* result, int row, int column) {
    return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

}  // namespace

struct PostgresStore::Connection {
    explicit Connection(const std::string& address) {
        const std::array<const char*, 3> keys = {"dbname", "connect_timeout", nullptr};
        const std::array<const char*, 3> values = {address.c_str(), "5", nullptr};
        // Expanding dbname lets the whole URL be passed as that one value. The timeout, in
        // seconds, comes after it and so overrides one set in the URL.
        db = PQconnectdbParams(keys.data(), values.data(), /*expand_dbname=*/1);
        if (PQstatus(db) != CONNECTION_OK) {
            // The message is copied first, since PQfinish frees the connection that holds it.
            const std::string message = "cannot reach the database: " + error();
            PQfinish(db);
            throw StoreUnavailable(message);
        }
        try {
            // PQexec returns the result of the last statement only, here the unlocking SELECT,
            // hence rows are expected. If a statement before it fails, closing the connection
            // below ends the session and so releases the lock.
            Result schema(PQexec(db, kSchema));
            expect(schema.get(), PGRES_TUPLES_OK, "the table");
            for (int q = 0; q < kQueries; ++q) {
                Result prepared(
                    PQprepare(db, std::to_string(q).c_str(), kQueryText[q], 0, nullptr));
                expect(prepared.get(), PGRES_COMMAND_OK, "a query");
            }
        } catch (...) {
            // The destructor does not run when a constructor throws, so the connection is closed
            // by hand.
            PQfinish(db);
            throw;
        }
    }
    ~Connection() { PQfinish(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    struct Clear {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, Clear>;

    std::string error() const {
        std::string message = PQerrorMessage(db);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
            message.pop_back();
        }
        return message;
    }
    // Tells a lost connection from a query that failed on a live one: both throw, but only the
    // first marks the connection as broken.
    void expect(const PGresult* result, ExecStatusType status, const std::string& what) {
        if (PQresultStatus(result) != status) {
            broken = PQstatus(db) != CONNECTION_OK;
            throw StoreUnavailable(what + ": " + error());
        }
    }

    // A prepared statement run with its parameters as text; rows expected or not.
    template <typename... Values>
    Result run(Query q, bool rows, const Values&... values) {
        // The strings must outlive the call below, as the pointers refer into them. The extra
        // pointer slot keeps that array from being empty for a query without parameters.
        const std::array<std::string, sizeof...(Values)> texts = {text_of(values)...};
        std::array<const char*, sizeof...(Values) + 1> pointers{};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            pointers[i] = texts[i].c_str();
        }
        Result result(PQexecPrepared(db, std::to_string(q).c_str(), static_cast<int>(texts.size()),
                                     pointers.data(), nullptr, nullptr, 0));
        expect(result.get(), rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK, "the table");
        return result;
    }
    static std::string text_of(const std::string& value) { return value; }
    static std::string text_of(std::int64_t value) { return std::to_string(value); }
    static std::string text_of(int value) { return std::to_string(value); }

    static Entry entry_of(const PGresult* rows, int row) {
        Entry entry;
        entry.id = number(rows, row, 0);
        entry.name.assign(PQgetvalue(rows, row, 1),
                          static_cast<std::size_t>(PQgetlength(rows, row, 1)));
        entry.score = number(rows, row, 2);
        entry.level = static_cast<int>(number(rows, row, 3));
        entry.entered = number(rows, row, 4);
        return entry;
    }

    std::int64_t rank(const Entry& entry) {
        return number(run(rank_of, true, entry.score, entry.id).get(), 0, 0);
    }

    PGconn* db = nullptr;
    bool broken = false;  // not given back to the pool
};

// Holds one connection for the length of a scope; the mutex is held only while the idle list is
// touched, never during a connect or a query.
class PostgresStore::Lease {
  public:
    explicit Lease(PostgresStore& store) : store_(store) {
        {
            const std::lock_guard lock(store_.mutex_);
            if (!store_.idle_.empty()) {
                connection_ = std::move(store_.idle_.back());
                store_.idle_.pop_back();
            }
        }
        if (connection_ && PQstatus(connection_->db) != CONNECTION_OK) {
            connection_.reset();
        }
        if (!connection_) {
            connection_ = std::make_unique<Connection>(store_.address_);
        }
    }
    ~Lease() {
        // A connection still inside a transaction is not reused either, so the next holder starts
        // from a clean state.
        if (connection_->broken || PQstatus(connection_->db) != CONNECTION_OK ||
            PQtransactionStatus(connection_->db) != PQTRANS_IDLE) {
            return;  // closed: the next lease connects afresh
        }
        const std::lock_guard lock(store_.mutex_);
        // When the list is full the connection stays in this lease and is closed with it.
        if (store_.idle_.size() < kMostIdle) {
            store_.idle_.push_back(std::move(connection_));
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return connection_.get(); }

  private:
    PostgresStore& store_;
    std::unique_ptr<Connection> connection_;
};

PostgresStore::PostgresStore(std::string address) : address_(std::move(address)) {
    Lease first(*this);  // creates the table, and tells at once when the database is not there
}

PostgresStore::~PostgresStore() = default;

// A game already in the table leaves it unchanged: the caller gets the stored entry, with its own
// id and name, marked as a duplicate.
Added PostgresStore::add(const NewEntry& entry) {
    Lease c(*this);
    Added added;
    // A second server inserting the same game waits for the first's row, then finds it.
    const auto inserted = c->run(insert, true, entry.name, entry.score, entry.level, entry.digest,
                                 entry.link, entry.entered);
    // The insert returns its new id as one row, or no row when the digest was already there.
    if (PQntuples(inserted.get()) == 1) {
        added.entry = {
            number(inserted.get(), 0, 0), entry.name, entry.score, entry.level, 0, entry.entered};
    } else {
        const auto first = c->run(by_digest, true, entry.digest);
        // The row can be gone by now if another call removed it between the two statements.
        if (PQntuples(first.get()) != 1) {
            throw StoreUnavailable("an entry that is neither new nor there");
        }
        added.entry = Connection::entry_of(first.get(), 0);
        added.duplicate = true;
    }
    added.entry.rank = c->rank(added.entry);
    return added;
}

Page PostgresStore::best(int limit, std::int64_t offset) {
    Lease c(*this);
    Page page;
    const auto rows = c->run(best_page, true, limit, offset);
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        Entry entry = Connection::entry_of(rows.get(), row);
        // Ranks follow from the position: with offset 20, the first row is 21st. This holds
        // because the query sorts by score, then id.
        entry.rank = offset + row + 1;
        page.entries.push_back(std::move(entry));
    }
    // Counts the whole table, not the page, in a separate statement, so an entry added in between
    // is counted without being listed.
    page.total = number(c->run(count_all, true).get(), 0, 0);
    return page;
}

std::optional<std::pair<Entry, std::string>> PostgresStore::game(std::int64_t id) {
    Lease c(*this);
    const auto row = c->run(by_id, true, id);
    if (PQntuples(row.get()) != 1) {
        return std::nullopt;
    }
    Entry entry = Connection::entry_of(row.get(), 0);
    // Column 5 is the link, which only by_id selects after the five columns of an entry.
    std::string link(PQgetvalue(row.get(), 0, 5),
                     static_cast<std::size_t>(PQgetlength(row.get(), 0, 5)));
    entry.rank = c->rank(entry);
    return std::make_pair(std::move(entry), std::move(link));
}

bool PostgresStore::remove(std::int64_t id) {
    Lease c(*this);
    const auto deleted = c->run(delete_id, false, id);
    // The count of deleted rows comes as text; "0" means no entry had this id.
    return std::string(PQcmdTuples(deleted.get())) != "0";
}

}  // namespace gobix::scores
