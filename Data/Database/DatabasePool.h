#pragma once

#include "Database/DatabaseObservation.h"
#include "Domain/Clock.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

class QObject;

namespace SQLite {
class Database;
class Statement;
}

namespace mivra {

// The application's access to one SQLite file: one writer connection and a few reader
// connections under the write-ahead log. Callable from any thread. Reads run concurrently, each
// inside one read transaction (one consistent snapshot); writes are serialised on the writer,
// each inside one transaction that rolls back on any exception. Helpers that must compose inside
// one write take the open connection rather than calling write() again.
class DatabasePool
{
public:
    struct Configuration {
        bool foreignKeysEnabled = true;
        // Runs on every new connection (the writer when the pool opens, each reader when first
        // needed) after foreign keys and the write-ahead log are set; throwing refuses the connection.
        std::function<void(SQLite::Database &)> prepareConnection;
        int maximumReaderCount = 4;
        int busyTimeoutMs = 5000;
        // The time that repositories over this pool stamp on the rows they write; the system's
        // when empty.
        Clock clock;
        // While commits keep arriving, an observation fetches at most once per interval: the first
        // commit after a quiet spell is fetched at once, later ones wait on a timer and are served
        // by one fetch. Re-queries then never crowd out the writer. 0: a fetch after every commit.
        int refreshIntervalMs = 50;
    };

    // Opens the writer on `path`, creating the file (mode 0600) when missing, and reads its schema
    // once so that a file that is not a database fails here. Throws SQLite::Exception.
    DatabasePool(const QString &path, Configuration configuration);
    ~DatabasePool();
    DatabasePool(const DatabasePool &) = delete;
    DatabasePool &operator=(const DatabasePool &) = delete;

    const QString &path() const;
    // The configured clock (empty for the system's) and the moment it reads now.
    const Clock &clock() const;
    QDateTime now() const;

    // Runs `body(SQLite::Database &)` on a reader inside one read transaction; returns its result
    // or rethrows its exception. Reader connections refuse writes.
    template <typename F>
    auto read(F &&body) const -> std::invoke_result_t<F &, SQLite::Database &>
    {
        using R = std::invoke_result_t<F &, SQLite::Database &>;
        if constexpr (std::is_void_v<R>) {
            readImpl([&body](SQLite::Database &db) { body(db); });
        } else {
            std::optional<R> result;
            readImpl([&](SQLite::Database &db) { result.emplace(body(db)); });
            return std::move(*result);
        }
    }

    // Runs `body` on the writer inside one transaction, committed when it returns, rolled back when
    // it throws. Observations of the changed tables are marked for a refresh after the writer is
    // released.
    // Calling write() from inside a write on the same thread throws std::logic_error.
    template <typename F>
    auto write(F &&body) -> std::invoke_result_t<F &, SQLite::Database &>
    {
        return writeWith(std::forward<F>(body), true);
    }

    // As write(), without the transaction: for work that manages its own (the migrator) or that
    // cannot run inside one (VACUUM, a backup into the writer).
    template <typename F>
    auto writeWithoutTransaction(F &&body) -> std::invoke_result_t<F &, SQLite::Database &>
    {
        return writeWith(std::forward<F>(body), false);
    }

    // Runs `fetch(SQLite::Database &)` on a query thread, and again after commits that changed a
    // table it read, handing each result to `onValue`: queued to `context`'s thread when a context
    // is given (the usual case), otherwise on the query thread. Returns at once; the first value
    // follows. Commits told while a fetch runs are folded into one more fetch, so values arrive in
    // order and the last one is the newest. The writer only marks refreshes as due: a slow fetch
    // or receiver never slows a write. When a fetch throws, the failure is logged, the observation
    // ends and `onEnd` gets the error text (queued to the context like a value).
    template <typename Fetch, typename OnValue>
    std::unique_ptr<DatabaseObservation> observe(Fetch fetch, OnValue onValue, QObject *context = nullptr,
                                                 std::function<void(const QString &)> onEnd = {})
    {
        using T = std::decay_t<std::invoke_result_t<Fetch &, SQLite::Database &>>;
        auto sink = std::make_shared<OnValue>(std::move(onValue));
        auto erased = [fetch = std::move(fetch), sink](SQLite::Database &db) mutable -> std::function<void()> {
            auto value = std::make_shared<T>(fetch(db));
            return [sink, value] { (*sink)(std::move(*value)); };
        };
        return observeImpl(std::move(erased), context, std::move(onEnd));
    }

    // Inside a write on `db`: its commit lets the write-ahead log grow to `pages` pages before it is
    // copied back into the database (1000 otherwise). For large writes that come one after another,
    // so a page each of them changes is copied once rather than after every commit. Later writes
    // check at the usual size again.
    static void checkpointPast(SQLite::Database &db, int pages);

    // For quitting: every observation ends without another value or failure, and a fetch still
    // running stops at its next step instead of holding the process up. Plain reads and writes
    // are untouched: a read may be the first half of a save, which must still commit. Returns at
    // once; the destructor does the same before it waits for the query threads.
    void stopObservations();

    struct Shared;

private:
    template <typename F>
    auto writeWith(F &&body, bool transaction) -> std::invoke_result_t<F &, SQLite::Database &>
    {
        using R = std::invoke_result_t<F &, SQLite::Database &>;
        if constexpr (std::is_void_v<R>) {
            writeImpl([&body](SQLite::Database &db) { body(db); }, transaction);
        } else {
            std::optional<R> result;
            writeImpl([&](SQLite::Database &db) { result.emplace(body(db)); }, transaction);
            return std::move(*result);
        }
    }

    void readImpl(const std::function<void(SQLite::Database &)> &body) const;
    void writeImpl(const std::function<void(SQLite::Database &)> &body, bool transaction);
    std::unique_ptr<DatabaseObservation> observeImpl(std::function<std::function<void()>(SQLite::Database &)> fetch,
                                                     QObject *context, std::function<void(const QString &)> onEnd);

    std::shared_ptr<Shared> m_shared;
};

// A statement kept prepared on each connection of a pool that runs it, for texts run again and
// again (pages of the feed, an observation's re-queries, the same insert row after row): preparing
// costs about as much as stepping a short page, and a statement that fires triggers compiles them
// anew each time it is prepared. The tables it reads (readers) or changes, through triggers too
// (the writer), are kept with it, so observations see them on every use, and a change of the schema
// prepares it anew. On a connection outside a pool's read or write it is prepared afresh each time.
// It is reset, its bindings cleared, when it goes out of scope, which must happen inside the read
// or write that made it. Texts that vary from call to call (IN lists) would only crowd the cache:
// use SQLite::Statement for them.
class CachedStatement
{
public:
    CachedStatement(SQLite::Database &db, const std::string &sql);
    ~CachedStatement();
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;

    SQLite::Statement &operator*() const { return *m_statement; }
    SQLite::Statement *operator->() const { return m_statement; }

    struct Entry;

private:
    std::unique_ptr<SQLite::Statement> m_own; // prepared for this use alone
    Entry *m_entry = nullptr;                 // or borrowed from the reader's cache
    SQLite::Statement *m_statement = nullptr;
};

} // namespace mivra
