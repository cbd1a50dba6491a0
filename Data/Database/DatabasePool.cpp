#include "Database/DatabasePool.h"

#include "Database/PrivateFiles.h"
#include "Native/ThreadPriority.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QHash>
#include <QLoggingCategory>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcDatabaseObservation, "com.mivra.app.db-observation")

namespace mivra {

struct CachedStatement::Entry {
    std::string sql;
    std::unique_ptr<SQLite::Statement> statement;
    QSet<QString> tables; // what the authorizer saw as it was prepared: read (readers) or changed (writer)
    bool inUse = false;
};

namespace {

// SQLite's own size of the write-ahead log, in pages, at which a commit copies it back.
constexpr int defaultCheckpointPages = 1000;

// A reader's prepared statements, the most recently used last.
struct StatementCache {
    static constexpr std::size_t capacity = 16;
    std::vector<std::unique_ptr<CachedStatement::Entry>> entries;
    std::unique_ptr<SQLite::Statement> schemaVersion;
    std::unique_ptr<SQLite::Statement> tempSchemaVersion; // the connection's own triggers live there
    std::pair<int, int> preparedAtSchema{-1, -1};
    bool checkedInThisOperation = false;
};

// One open connection with what its authorizer collects.
struct Connection {
    std::unique_ptr<SQLite::Database> db;
    // A reader's transaction statements, prepared once: every read runs them.
    std::unique_ptr<SQLite::Statement> begin;
    std::unique_ptr<SQLite::Statement> commit;
    StatementCache statements; // declared after db: finalized before it closes
    QSet<QString> *readTables = nullptr; // set while an observed fetch runs
    bool observedFetch = false;          // set on a reader while an observation's fetch runs
    const std::atomic<bool> *observationsStopped = nullptr; // the pool's flag, for the progress handler
    bool collectingChanges = false;      // set on the writer while a write runs
    bool checkpointMoved = false;        // this write's commit checks the log at another size
    QSet<QString> changedTables;
};

// The reader whose read runs on this thread, if any.
thread_local Connection *t_reader = nullptr;
// The writer while a write runs on this thread.
thread_local Connection *t_writer = nullptr;

// Sends the tables that statements prepared in its scope read elsewhere (or nowhere).
class RedirectReadTables
{
public:
    RedirectReadTables(Connection &connection, QSet<QString> *tables)
        : m_connection(connection)
        , m_outer(std::exchange(connection.readTables, tables))
    {
    }
    ~RedirectReadTables() { m_connection.readTables = m_outer; }
    RedirectReadTables(const RedirectReadTables &) = delete;
    RedirectReadTables &operator=(const RedirectReadTables &) = delete;

private:
    Connection &m_connection;
    QSet<QString> *m_outer;
};

// The tables a statement prepared on `connection` reads (a reader) or changes (the writer), as the
// authorizer reports them while `prepare` runs; they are also told to the running operation.
template <typename Prepare>
QSet<QString> collectTables(Connection &connection, bool writer, Prepare prepare)
{
    QSet<QString> tables;
    if (writer) {
        QSet<QString> outer = std::exchange(connection.changedTables, {});
        prepare();
        tables = std::exchange(connection.changedTables, std::move(outer));
    } else {
        const RedirectReadTables collected(connection, &tables);
        prepare();
    }
    return tables;
}

// Tells the running operation what a reused statement reads or changes: the authorizer only sees it
// when it is prepared.
void tellTables(Connection &connection, bool writer, const QSet<QString> &tables)
{
    if (writer) {
        if (connection.collectingChanges)
            connection.changedTables.unite(tables);
    } else if (connection.readTables) {
        connection.readTables->unite(tables);
    }
}

// The cache's entry for `sql`, prepared on first use with the tables it reads (a reader) or changes
// (the writer, triggers included) collected, which are then told to the current operation on every
// use. Nothing when the text is already running in this operation.
CachedStatement::Entry *cachedEntry(Connection &connection, bool writer, const std::string &sql)
{
    StatementCache &cache = connection.statements;
    if (!cache.checkedInThisOperation) {
        // A changed schema can change what a text reads or writes: prepare everything anew. No
        // entry is in use at an operation's first cached statement.
        const auto versionOf = [&connection](std::unique_ptr<SQLite::Statement> &statement, const char *sql) {
            if (!statement)
                statement = std::make_unique<SQLite::Statement>(*connection.db, sql);
            statement->executeStep();
            const int version = statement->getColumn(0).getInt();
            statement->reset();
            return version;
        };
        const std::pair<int, int> version{versionOf(cache.schemaVersion, "PRAGMA schema_version"),
                                          versionOf(cache.tempSchemaVersion, "PRAGMA temp.schema_version")};
        if (version != cache.preparedAtSchema) {
            cache.entries.clear();
            // The connection reloads its copy of the schema only when a statement it steps finds
            // that copy out of date: have one find it before anything is prepared against it.
            collectTables(connection, writer, [&] { connection.db->exec("SELECT 1 FROM sqlite_master LIMIT 1"); });
            cache.preparedAtSchema = version;
        }
        cache.checkedInThisOperation = true;
    }
    const auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                                    [&sql](const auto &entry) { return entry->sql == sql; });
    if (found != cache.entries.end()) {
        if ((*found)->inUse)
            return nullptr;
        std::rotate(found, found + 1, cache.entries.end());
        CachedStatement::Entry &entry = *cache.entries.back();
        tellTables(connection, writer, entry.tables);
        entry.inUse = true;
        return &entry;
    }

    auto entry = std::make_unique<CachedStatement::Entry>();
    entry->sql = sql;
    entry->tables = collectTables(connection, writer,
                                  [&] { entry->statement = std::make_unique<SQLite::Statement>(*connection.db, sql); });
    tellTables(connection, writer, entry->tables);
    if (cache.entries.size() >= StatementCache::capacity) {
        const auto idle = std::find_if(cache.entries.begin(), cache.entries.end(),
                                       [](const auto &cached) { return !cached->inUse; });
        if (idle != cache.entries.end())
            cache.entries.erase(idle);
    }
    entry->inUse = true;
    cache.entries.push_back(std::move(entry));
    return cache.entries.back().get();
}

QString tableName(const char *name)
{
    return QString::fromUtf8(name).toLower();
}

// Collects the tables a statement reads or changes as it is prepared. Preparation happens inside
// the read or write that runs the statement, so this sees exactly that operation's statements,
// including the ones of triggers. A DELETE without WHERE is seen here although the row hooks skip it.
int authorize(void *data, int action, const char *arg3, const char *arg4, const char *, const char *)
{
    auto *connection = static_cast<Connection *>(data);
    switch (action) {
    case SQLITE_READ:
        if (connection->readTables && arg3)
            connection->readTables->insert(tableName(arg3));
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
        if (connection->collectingChanges && arg3)
            connection->changedTables.insert(tableName(arg3));
        break;
    case SQLITE_ALTER_TABLE:
        if (connection->collectingChanges && arg4)
            connection->changedTables.insert(tableName(arg4));
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

thread_local const void *t_writingPool = nullptr;

// An observation's fetch cut short by stopObservations().
struct FetchStopped : std::exception {
};

// Runs tasks once their time has come, on one thread of its own that waits on the clock; the
// query threads never sleep for a deferred refresh. Started on first use.
class RefreshTimer
{
public:
    using Clock = std::chrono::steady_clock;

    ~RefreshTimer() { stop(); }

    void schedule(Clock::time_point at, std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
            m_tasks.emplace(at, std::move(task));
        }
        m_changed.notify_one();
    }

    // Drops the tasks not run yet and waits for the thread.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_tasks.clear();
        }
        m_changed.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_tasks.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const auto first = m_tasks.begin();
            const Clock::time_point at = first->first; // the entry may go while the wait lets go of the lock
            if (Clock::now() < at) {
                m_changed.wait_until(lock, at);
                continue;
            }
            std::function<void()> task = std::move(first->second);
            m_tasks.erase(first);
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<Clock::time_point, std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

void rollbackQuietly(SQLite::Database &db)
{
    if (sqlite3_get_autocommit(db.getHandle()) == 0)
        sqlite3_exec(db.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

struct DatabasePool::Shared {
    QString path;
    Configuration configuration;

    std::mutex writerMutex;
    std::unique_ptr<Connection> writer;
    int foreignKeySchemaVersion = -1;
    QHash<QString, QSet<QString>> childTables; // parent table -> tables with a foreign key to it

    std::mutex readersMutex;
    std::condition_variable readerReleased;
    std::vector<std::unique_ptr<Connection>> idleReaders;
    int readerCount = 0;
    // Set by stopObservations(): a reader's progress handler then stops the fetch it runs.
    std::atomic<bool> observationsStopped{false};

    std::mutex observationsMutex;
    std::vector<std::weak_ptr<DatabaseObservation::State>> observations;
    // Runs the observations' fetches, so a commit never waits for them. Its tasks use this
    // object, which outlives them: the pool waits for them when it closes.
    QThreadPool queryThreads;
    RefreshTimer refreshTimer; // starts the fetches that wait for their interval

    std::unique_ptr<Connection> openConnection(bool isWriter);
    std::unique_ptr<Connection> acquireReader();
    void releaseReader(std::unique_ptr<Connection> reader);
    void read(const std::function<void(SQLite::Database &)> &body, QSet<QString> *readTables);
    void stopObservations();
    QSet<QString> withForeignKeyChildren(QSet<QString> changed);
    void notify(const QSet<QString> &changed);
    std::chrono::milliseconds refreshInterval() const { return std::chrono::milliseconds(configuration.refreshIntervalMs); }
    void scheduleRefresh(const std::shared_ptr<DatabaseObservation::State> &state);
    void startRefreshLoop(const std::shared_ptr<DatabaseObservation::State> &state, RefreshTimer::Clock::time_point at);
    void refreshWhileDue(const std::shared_ptr<DatabaseObservation::State> &state);
};

std::unique_ptr<Connection> DatabasePool::Shared::openConnection(bool isWriter)
{
    auto connection = std::make_unique<Connection>();
    const int flags = isWriter ? SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE : SQLite::OPEN_READWRITE;
    connection->db = std::make_unique<SQLite::Database>(path.toStdString(), flags, configuration.busyTimeoutMs);
    SQLite::Database &db = *connection->db;
    db.exec(configuration.foreignKeysEnabled ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
    db.exec("PRAGMA journal_mode = WAL");
    if (configuration.prepareConnection)
        configuration.prepareConnection(db);
    // Reading the schema makes a file that is not a database (or is damaged) fail at open time.
    db.execAndGet("SELECT count(*) FROM sqlite_master");
    if (!isWriter) {
        db.exec("PRAGMA query_only = ON"); // every change must pass the writer, or observers miss it
        // Every few thousand steps an observation's fetch asks whether observations were stopped
        // meanwhile, and ends if so (SQLITE_INTERRUPT): quitting never waits for a long fetch.
        // Plain reads run on: one may be the first half of a save.
        connection->observationsStopped = &observationsStopped;
        sqlite3_progress_handler(
            db.getHandle(), 4000,
            [](void *data) {
                const auto *reader = static_cast<const Connection *>(data);
                return reader->observedFetch && reader->observationsStopped->load(std::memory_order_relaxed) ? 1 : 0;
            },
            connection.get());
    }
    sqlite3_set_authorizer(db.getHandle(), authorize, connection.get());
    return connection;
}

std::unique_ptr<Connection> DatabasePool::Shared::acquireReader()
{
    std::unique_lock lock(readersMutex);
    for (;;) {
        if (!idleReaders.empty()) {
            std::unique_ptr<Connection> reader = std::move(idleReaders.back());
            idleReaders.pop_back();
            return reader;
        }
        if (readerCount < std::max(1, configuration.maximumReaderCount)) {
            ++readerCount;
            lock.unlock();
            try {
                return openConnection(false);
            } catch (...) {
                lock.lock();
                --readerCount;
                readerReleased.notify_one();
                throw;
            }
        }
        readerReleased.wait(lock);
    }
}

void DatabasePool::Shared::releaseReader(std::unique_ptr<Connection> reader)
{
    {
        std::lock_guard lock(readersMutex);
        idleReaders.push_back(std::move(reader));
    }
    readerReleased.notify_one();
}

void DatabasePool::Shared::read(const std::function<void(SQLite::Database &)> &body, QSet<QString> *readTables)
{
    std::unique_ptr<Connection> reader = acquireReader();
    SQLite::Database &db = *reader->db;
    reader->readTables = readTables;
    reader->observedFetch = readTables != nullptr;
    reader->statements.checkedInThisOperation = false;
    // Restores the outer read's reader when this read is nested in one on the same thread.
    struct CurrentReader {
        Connection *outer;
        explicit CurrentReader(Connection *reader) : outer(std::exchange(t_reader, reader)) {}
        ~CurrentReader() { t_reader = outer; }
    } current(reader.get());
    const auto run = [&db](std::unique_ptr<SQLite::Statement> &statement, const char *sql) {
        if (!statement)
            statement = std::make_unique<SQLite::Statement>(db, sql);
        statement->exec();
        statement->reset();
    };
    try {
        run(reader->begin, "BEGIN DEFERRED");
        body(db);
        run(reader->commit, "COMMIT");
    } catch (...) {
        rollbackQuietly(db);
        const bool stoppedFetch = reader->observedFetch && observationsStopped;
        reader->readTables = nullptr;
        reader->observedFetch = false;
        releaseReader(std::move(reader));
        if (stoppedFetch)
            throw FetchStopped(); // whatever broke it, the fetch was cut short on purpose
        throw;
    }
    reader->readTables = nullptr;
    reader->observedFetch = false;
    releaseReader(std::move(reader));
}

void DatabasePool::Shared::stopObservations()
{
    observationsStopped = true;
    {
        std::lock_guard lock(observationsMutex);
        for (const auto &weak : observations) {
            if (auto state = weak.lock())
                state->cancelled = true;
        }
    }
    refreshTimer.stop();
}

// A cascade or a SET NULL changes rows of the tables that refer to a changed table, and the row
// hooks do not report those reliably: treat every such table as changed too, transitively.
QSet<QString> DatabasePool::Shared::withForeignKeyChildren(QSet<QString> changed)
{
    SQLite::Database &db = *writer->db;
    const int schemaVersion = db.execAndGet("PRAGMA schema_version").getInt();
    if (schemaVersion != foreignKeySchemaVersion) {
        childTables.clear();
        SQLite::Statement query(db, "SELECT m.name, f.\"table\" FROM sqlite_master AS m "
                                    "JOIN pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table'");
        while (query.executeStep())
            childTables[tableName(query.getColumn(1).getText())].insert(tableName(query.getColumn(0).getText()));
        foreignKeySchemaVersion = schemaVersion;
    }
    QList<QString> pending(changed.begin(), changed.end());
    while (!pending.isEmpty()) {
        const QString table = pending.takeLast();
        for (const QString &child : childTables.value(table)) {
            if (!changed.contains(child)) {
                changed.insert(child);
                pending.append(child);
            }
        }
    }
    return changed;
}

void DatabasePool::Shared::notify(const QSet<QString> &changed)
{
    if (changed.isEmpty())
        return;
    std::vector<std::shared_ptr<DatabaseObservation::State>> targets;
    {
        std::lock_guard lock(observationsMutex);
        std::erase_if(observations, [](const auto &weak) {
            auto state = weak.lock();
            return !state || !state->isActive();
        });
        for (const auto &weak : observations) {
            if (auto state = weak.lock(); state && state->observes(changed))
                targets.push_back(std::move(state));
        }
    }
    for (const auto &state : targets)
        scheduleRefresh(state);
}

void DatabasePool::Shared::scheduleRefresh(const std::shared_ptr<DatabaseObservation::State> &state)
{
    if (const auto at = state->requestRefresh(refreshInterval()))
        startRefreshLoop(state, *at);
}

void DatabasePool::Shared::startRefreshLoop(const std::shared_ptr<DatabaseObservation::State> &state,
                                            RefreshTimer::Clock::time_point at)
{
    if (at <= RefreshTimer::Clock::now())
        queryThreads.start([this, state] { refreshWhileDue(state); });
    else
        refreshTimer.schedule(at, [this, state] { queryThreads.start([this, state] { refreshWhileDue(state); }); });
}

// One loop per observation at a time: fetches run one after another, so their values go out in
// order, and every commit told during a fetch is served by the one fetch that follows it. A fetch
// due before its interval is over leaves the query thread and comes back on the timer.
void DatabasePool::Shared::refreshWhileDue(const std::shared_ptr<DatabaseObservation::State> &state)
{
    // Re-queries yield the processor to the threads that write and to the interface.
    ThreadPriority::lowerCurrentThread(10);
    for (;;) {
        RefreshTimer::Clock::time_point until;
        switch (state->beginRefresh(refreshInterval(), until)) {
        case DatabaseObservation::State::Next::stop:
            return;
        case DatabaseObservation::State::Next::wait:
            startRefreshLoop(state, until);
            return;
        case DatabaseObservation::State::Next::fetch:
            break;
        }
        QSet<QString> region;
        std::function<void()> deliver;
        try {
            read([&](SQLite::Database &db) { deliver = state->fetch(db); }, &region);
        } catch (const FetchStopped &) {
            return; // the observations were stopped: no value, no failure
        } catch (const std::exception &error) {
            const QString message = QString::fromUtf8(error.what());
            qCCritical(lcDatabaseObservation).noquote() << "Database observation failed:" << message;
            state->fail(message);
            continue; // beginRefresh() now ends the loop
        } catch (...) {
            qCCritical(lcDatabaseObservation) << "Database observation failed with an unknown error";
            state->fail(QStringLiteral("unknown error"));
            continue;
        }
        state->setRegion(std::move(region));
        state->deliver(std::move(deliver));
    }
}

DatabasePool::DatabasePool(const QString &path, Configuration configuration)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->path = path;
    m_shared->configuration = std::move(configuration);
    PrivateFiles::createFile(path); // a failure surfaces as the open's own error
    m_shared->writer = m_shared->openConnection(true);
    // Leave a reader free for the application's own reads while observations refresh.
    m_shared->queryThreads.setMaxThreadCount(std::max(1, m_shared->configuration.maximumReaderCount - 1));
}

DatabasePool::~DatabasePool()
{
    m_shared->stopObservations();
    m_shared->queryThreads.waitForDone();
}

void DatabasePool::stopObservations()
{
    m_shared->stopObservations();
}

const QString &DatabasePool::path() const
{
    return m_shared->path;
}

const Clock &DatabasePool::clock() const
{
    return m_shared->configuration.clock;
}

QDateTime DatabasePool::now() const
{
    return nowFrom(m_shared->configuration.clock);
}

void DatabasePool::readImpl(const std::function<void(SQLite::Database &)> &body) const
{
    m_shared->read(body, nullptr);
}

void DatabasePool::writeImpl(const std::function<void(SQLite::Database &)> &body, bool transaction)
{
    if (t_writingPool == m_shared.get())
        throw std::logic_error("DatabasePool::write called inside a write on the same pool; pass the open connection instead");

    QSet<QString> changed;
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_shared->writerMutex);
        Connection &writer = *m_shared->writer;
        SQLite::Database &db = *writer.db;
        t_writingPool = m_shared.get();
        Connection *const outerWriter = std::exchange(t_writer, &writer); // another pool's write may enclose this one
        writer.statements.checkedInThisOperation = false;
        writer.changedTables.clear();
        writer.collectingChanges = true;
        try {
            if (transaction)
                db.exec("BEGIN IMMEDIATE");
            body(db);
            if (transaction)
                db.exec("COMMIT");
        } catch (...) {
            failure = std::current_exception();
            if (transaction) {
                rollbackQuietly(db);
                writer.changedTables.clear();
            }
            // Without our transaction, whatever the body committed before failing stays and is told.
        }
        writer.collectingChanges = false;
        if (std::exchange(writer.checkpointMoved, false))
            sqlite3_wal_autocheckpoint(db.getHandle(), defaultCheckpointPages);
        t_writingPool = nullptr;
        t_writer = outerWriter;
        try {
            changed = m_shared->withForeignKeyChildren(std::exchange(writer.changedTables, {}));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Told only after the writer is released, so observers may read and write freely.
    m_shared->notify(changed);
    if (failure)
        std::rethrow_exception(failure);
}

void DatabasePool::checkpointPast(SQLite::Database &db, int pages)
{
    if (!t_writer || t_writer->db.get() != &db)
        throw std::logic_error("DatabasePool::checkpointPast called outside a write on that connection");
    sqlite3_wal_autocheckpoint(db.getHandle(), pages);
    t_writer->checkpointMoved = true;
}

CachedStatement::CachedStatement(SQLite::Database &db, const std::string &sql)
{
    if (t_reader && t_reader->db.get() == &db)
        m_entry = cachedEntry(*t_reader, false, sql);
    else if (t_writer && t_writer->db.get() == &db)
        m_entry = cachedEntry(*t_writer, true, sql);
    if (m_entry) {
        m_statement = m_entry->statement.get();
    } else {
        m_own = std::make_unique<SQLite::Statement>(db, sql);
        m_statement = m_own.get();
    }
}

CachedStatement::~CachedStatement()
{
    if (!m_entry)
        return;
    // The error of a failed step comes back from the reset; the statement is reusable all the same.
    m_statement->tryReset();
    try {
        m_statement->clearBindings();
    } catch (...) {
    }
    m_entry->inUse = false;
}

std::unique_ptr<DatabaseObservation> DatabasePool::observeImpl(std::function<std::function<void()>(SQLite::Database &)> fetch,
                                                               QObject *context, std::function<void(const QString &)> onEnd)
{
    auto state = std::make_shared<DatabaseObservation::State>();
    state->fetch = std::move(fetch);
    state->onEnd = std::move(onEnd);
    state->hasContext = context != nullptr;
    state->context = context;
    // Registered before the first fetch is scheduled, so a commit that lands meanwhile is not missed.
    {
        std::lock_guard lock(m_shared->observationsMutex);
        m_shared->observations.push_back(state);
    }
    m_shared->scheduleRefresh(state);
    return std::make_unique<DatabaseObservation>(std::move(state));
}

} // namespace mivra
