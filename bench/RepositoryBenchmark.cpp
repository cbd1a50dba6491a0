// The home feed, the patient list, patient search and the feed's day summaries over a practice of
// 10,000 patients and 100,000 visits with notes, each timed through its repository and beside its
// floor; the ratios and their targets are printed at the end. The feed's floor is the bare SQLite
// statement that reads the same rows; the patient list's and search's floor is a plain scan of the
// listed columns of the patient table alone, sorted in C++ by collation keys computed once per row.
// The home feed's and the Patients directory's models are timed beside the repository calls they make.
#include "LargePractice.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabaseDate.h"
#include "Database/LocalizedCollation.h"
#include "Domain/Calendar.h"
#include "Domain/Uuid.h"
#include "Home/HomeFeedViewModel.h"
#include "Home/PatientListViewModel.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"

#include <QCollator>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mivra;

constexpr int kPatients = 10000;
constexpr int kVisits = 100000;
constexpr int kInvoices = 5000;
constexpr int kPageSize = 24;
// Found in María, Mariana, Martínez and Marte. With two of twelve first names and two of twelve
// last names, about 11 in 36 patients match, some 3,000 of the 10,000.
const QString kSearchText = QStringLiteral("mar");

const QTimeZone kZone("America/Santo_Domingo");

// What the benchmarks share. Members are destroyed in reverse order, so the connections and
// repositories go before the provider, and the temporary folder goes last.
struct Fixture {
    QTemporaryDir folder;
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<DatabasePool> pool;
    std::unique_ptr<VisitRepositorySQLite> visits;
    std::unique_ptr<PatientRepositorySQLite> patients;
    std::unique_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    std::unique_ptr<SQLite::Database> bare; // a plain read connection beside the pool
    QDateTime newestVisit;
    // Seven moments, one calendar day apart, going back from the newest visit; both day summary
    // benchmarks ask for these days.
    QList<QDateTime> feedWeek;
};

// Benchmark functions receive only their State, so the fixture reaches them through this pointer.
// main sets it once the data and the bare connection are ready and clears it after the runs.
Fixture *g_fixture = nullptr;

// Writes the practice and its invoices in one write, then gathers statistics and works out the
// feed's week from the newest visit.
void populate(Fixture &fixture)
{
    // A fixed seed repeats the same draws in each run, so timings of different runs compare like
    // with like.
    QRandomGenerator random(20261213);
    fixture.pool->write([&](SQLite::Database &db) {
        const bench::LargePractice practice = bench::writeLargePractice(db, random, kPatients, kVisits, kZone);
        fixture.newestVisit = practice.newestVisit;

        SQLite::Statement invoice(db, "INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, "
                                      "attachedAt, status, linkedVisitId, updatedAt) VALUES (?, 'f.pdf', 10, "
                                      "'com.adobe.pdf', 'f.pdf', ?, ?, ?, ?)");
        // visitIds is in date order, so the index below falls between 98,000 and 99,999: invoices
        // link only to the last 2,000 visits. With 5,000 invoices that is 2.5 a visit on average,
        // and several can share one.
        for (int i = 0; i < kInvoices; ++i) {
            const std::string date = DatabaseDate::toText(practice.start).toStdString();
            invoice.bind(1, Uuid::toDatabaseText(QUuid::createUuid()).toStdString());
            invoice.bind(2, date);
            invoice.bind(3, random.bounded(4) == 0 ? "needsReview" : "processed");
            // Most invoices belong to recent visits, where the feed looks.
            invoice.bind(4, practice.visitIds[kVisits - 1 - random.bounded(2000)]);
            invoice.bind(5, date);
            invoice.exec();
            invoice.reset();
        }
    });
    // ANALYZE stores the statistics SQLite's planner uses to choose indexes. It has to follow the
    // inserts to describe the full tables, and it precedes the opening of the bare connection,
    // which can then load them with the schema.
    fixture.pool->writeWithoutTransaction([](SQLite::Database &db) { db.exec("ANALYZE"); });

    const Calendar calendar(kZone);
    // Day 0 is the newest visit's own day and day 6 lies six days before it. Calendar steps keep
    // the local time of day, as the calendar works in kZone.
    for (int day = 0; day < 7; ++day)
        fixture.feedWeek.append(*calendar.addDays(fixture.newestVisit, -day));
}

// --- bare statements -------------------------------------------------------------------------

// Prepares, binds texts, steps every row reading every column, finalizes: what any reader of
// these rows has to do at least.
int64_t runBare(sqlite3 *db, const std::string &sql, const std::vector<std::string> &texts, int64_t limit = -1)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // Parameters count from 1 in SQLite. Texts come first and the limit takes the next number, so
    // a statement's LIMIT placeholder must be its last: with three texts the limit is parameter 4,
    // with none it is parameter 1.
    int index = 1;
    for (const std::string &text : texts)
        sqlite3_bind_text(statement, index++, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    // A negative limit means the statement has no such placeholder, and nothing is bound.
    if (limit >= 0)
        sqlite3_bind_int64(statement, index, limit);
    // The sum gives the column reads a result that callers hand to DoNotOptimize. column_text goes
    // before column_bytes so that the length is that of the UTF-8 text; a NULL column adds 0.
    int64_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            sqlite3_column_text(statement, c);
            bytes += sqlite3_column_bytes(statement, c);
        }
    }
    sqlite3_finalize(statement);
    return bytes;
}

// Has no WHERE or ORDER BY, so that the first and next page can each append their own to the same
// columns.
const std::string kFeedSql =
    "SELECT visitRecord.id AS id, visitRecord.patientId AS patientId, visitRecord.date AS date, "
    "visitRecord.updatedAt AS updatedAt, visitRecord.notes AS notes, visitRecord.insurer AS insurer, "
    "patientRecord.name AS patientName, patientRecord.birthDate AS birthDate, patientRecord.sex AS sex, "
    "patientRecord.mobile AS patientMobile "
    "FROM visitRecord JOIN patientRecord ON patientRecord.id = visitRecord.patientId";

// Each subquery takes a patient's newest visit, with the id deciding between equal dates. The
// insurer subquery skips NULLs, so it may come from an older visit than the type: with a newest
// visit that has no insurer and an earlier one with "senasa", the type is the newest one's and the
// insurer is "senasa".
const std::string kPatientListSql =
    "SELECT patientRecord.id, patientRecord.name, patientRecord.mobile, "
    "(SELECT visitRecord.date FROM visitRecord WHERE visitRecord.patientId = patientRecord.id "
    "ORDER BY visitRecord.date DESC, visitRecord.id DESC LIMIT 1) AS lastVisitDate, "
    "(SELECT visitRecord.visitType FROM visitRecord WHERE visitRecord.patientId = patientRecord.id "
    "ORDER BY visitRecord.date DESC, visitRecord.id DESC LIMIT 1) AS mostRecentVisitType, "
    "(SELECT visitRecord.insurer FROM visitRecord WHERE visitRecord.patientId = patientRecord.id "
    "AND visitRecord.insurer IS NOT NULL ORDER BY visitRecord.date DESC, visitRecord.id DESC LIMIT 1) AS mostRecentInsurer "
    "FROM patientRecord";

// The collation is known only to connections it was registered on; elsewhere preparing the
// statement fails and runBare throws. main registers it on the bare connection before the runs.
std::string patientListOrder()
{
    return std::string(" ORDER BY patientRecord.name COLLATE ") + LocalizedCollation::name + " ASC";
}

// Reads the last visit's values from columns of the patient row itself, without subqueries.
// runPatientScan depends on the column order: six columns, with the name at index 1.
const std::string kPatientScanSql = "SELECT id, name, mobile, lastVisitDate, mostRecentVisitType, "
                                    "mostRecentInsurer FROM patientRecord";

// Reads the rows of a patient scan into texts and sorts them by the localized collation's keys.
std::size_t runPatientScan(sqlite3 *db, const std::string &sql, const std::vector<std::string> &texts)
{
    // QCollatorSortKey has no default constructor, so a row is built whole once its key exists.
    struct Row {
        QCollatorSortKey key;
        QString columns[6];
    };
    const QCollator collator = LocalizedCollation::collator();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    int index = 1;
    for (const std::string &text : texts)
        sqlite3_bind_text(statement, index++, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    std::vector<Row> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QString columns[6];
        for (int c = 0; c < 6; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
            // A NULL column yields a null pointer and length 0, which becomes a null QString.
            columns[c] = QString::fromUtf8(text, sqlite3_column_bytes(statement, c));
        }
        // Computing the key here means one collation per row; the sort then compares finished keys
        // instead of collating both names again at each comparison.
        QCollatorSortKey key = collator.sortKey(columns[1]);
        rows.push_back(Row{std::move(key), {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5]}});
    }
    sqlite3_finalize(statement);
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key.compare(b.key) < 0; });
    return rows.size();
}

// The cursor of the feed's second page: the first page's last item.
std::pair<QDateTime, QUuid> secondPageCursor()
{
    // The page must not be empty, as last() needs an item. The id belongs to the cursor because
    // visits can share a moment, and the date alone would not say where the page stopped.
    const QList<VisitFeedItem> first = g_fixture->visits->fetchFeed(std::nullopt, kPageSize);
    return {first.last().date, first.last().id};
}

// --- repository side ---------------------------------------------------------------------------

void FeedFirstPage_Repository(benchmark::State &state)
{
    // The first page has no cursor date. The result goes through DoNotOptimize so that the
    // compiler can't drop the call.
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->visits->fetchFeed(std::nullopt, kPageSize));
}

void FeedFirstPage_Bare(benchmark::State &state)
{
    // Joined outside the timed loop. Preparing the statement stays inside it, as runBare does that
    // on each call.
    const std::string sql = kFeedSql + " ORDER BY visitRecord.date DESC, visitRecord.id DESC LIMIT ?";
    for (auto _ : state)
        benchmark::DoNotOptimize(runBare(g_fixture->bare->getHandle(), sql, {}, kPageSize));
}

void FeedNextPage_Repository(benchmark::State &state)
{
    // Fetching the first page for the cursor happens before the loop and is not part of the
    // measured time.
    const auto [date, id] = secondPageCursor();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->visits->fetchFeed(date, kPageSize, id));
}

void FeedNextPage_Bare(benchmark::State &state)
{
    const auto [date, id] = secondPageCursor();
    const std::string dateText = DatabaseDate::toText(date).toStdString();
    // Continues strictly after the cursor in descending order. For a cursor at 10:00 with id m, a
    // visit at 09:55 passes by its date, one at 10:00 with id k passes by its id, and one at 10:00
    // with id p is left out. The first condition repeats the date bound so that it stands as one
    // range on date, outside the OR.
    const std::string sql = kFeedSql
        + " WHERE visitRecord.date <= ? AND (visitRecord.date < ? OR visitRecord.id < ?)"
          " ORDER BY visitRecord.date DESC, visitRecord.id DESC LIMIT ?";
    // The date appears twice because the statement compares it in two placeholders.
    const std::vector<std::string> texts{dateText, dateText, Uuid::toDatabaseText(id).toStdString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(runBare(g_fixture->bare->getHandle(), sql, texts, kPageSize));
}

void PatientList_Repository(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->patients->fetchListItems());
}

// The divisor for the list's 2.0 target: same connection as the bare statements, but with the sort
// done in C++.
void PatientList_Floor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runPatientScan(g_fixture->bare->getHandle(), kPatientScanSql, {}));
}

// The list statement with its subqueries and SQL sort, for reference.
void PatientList_Bare(benchmark::State &state)
{
    const std::string sql = kPatientListSql + patientListOrder();
    for (auto _ : state)
        benchmark::DoNotOptimize(runBare(g_fixture->bare->getHandle(), sql, {}));
}

void PatientSearch_Repository(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->patients->search(kSearchText));
}

void PatientSearch_Floor(benchmark::State &state)
{
    const std::string sql = kPatientScanSql + " WHERE name LIKE ?";
    // The percent signs match the text anywhere in the name. SQLite's LIKE ignores case for ASCII
    // letters by default, so "mar" finds "Marte", but accented letters count as different: it
    // would not find "Már".
    const std::vector<std::string> texts{(QLatin1Char('%') + kSearchText + QLatin1Char('%')).toStdString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(runPatientScan(g_fixture->bare->getHandle(), sql, texts));
}

void PatientSearch_Bare(benchmark::State &state)
{
    const std::string sql = kPatientListSql + " WHERE patientRecord.name LIKE ?" + patientListOrder();
    const std::vector<std::string> texts{(QLatin1Char('%') + kSearchText + QLatin1Char('%')).toStdString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(runBare(g_fixture->bare->getHandle(), sql, texts));
}

void DaySummaries_Repository(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_fixture->visits->fetchDaySummaries(g_fixture->feedWeek));
}

void DaySummaries_Bare(benchmark::State &state)
{
    // Takes the day bounds from the repository's own function with the same zone, so both sides
    // look at the same days. The ranges and the visit statement are prepared as text before
    // timing.
    const QList<VisitRepositorySQLite::DayRange> ranges =
        VisitRepositorySQLite::dayRanges(g_fixture->feedWeek, Calendar(kZone));
    std::string condition;
    std::vector<std::string> bounds;
    // Ranges include their start and exclude their end, so a visit at midnight belongs to the day
    // it begins. Each range adds two bounds in placeholder order: two ranges give two conditions
    // joined by OR and four texts.
    for (const auto &range : ranges) {
        if (!condition.empty())
            condition += " OR ";
        condition += "(date >= ? AND date < ?)";
        bounds.push_back(DatabaseDate::toText(range.start).toStdString());
        bounds.push_back(DatabaseDate::toText(range.end).toStdString());
    }
    const std::string visitsSql = "SELECT id, date FROM visitRecord WHERE " + condition;
    sqlite3 *db = g_fixture->bare->getHandle();
    for (auto _ : state) {
        // The same two statements: the days' visits, then their linked invoices.
        std::vector<std::string> ids;
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, visitsSql.c_str(), -1, &statement, nullptr);
        int index = 1;
        for (const std::string &bound : bounds)
            sqlite3_bind_text(statement, index++, bound.c_str(), int(bound.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Copied at once, because SQLite's text pointer is valid only until the next step or
            // finalize.
            ids.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            // Read and discarded, so that the date column costs this side its read too.
            sqlite3_column_text(statement, 1);
        }
        sqlite3_finalize(statement);
        // One placeholder per id, so three visits give "?, ?, ?" and runBare binds the ids to them
        // in order. With no visits the list is empty, which SQLite accepts as matching nothing.
        std::string placeholders;
        for (std::size_t i = 0; i < ids.size(); ++i)
            placeholders += i == 0 ? "?" : ", ?";
        benchmark::DoNotOptimize(runBare(db, "SELECT linkedVisitId, status, submissionStatus FROM insurance_invoices WHERE linkedVisitId IN (" + placeholders + ")", ids));
    }
}

// --- the home screens' models over the same repositories ----------------------------------------

// Borrows a repository of the fixture for a model, which holds its collaborators shared.
template <typename T>
std::shared_ptr<const T> borrowed(const T &repository)
{
    // The aliasing constructor with an empty owner gives a pointer that counts no references and
    // deletes nothing. The fixture has to outlive the model, which it does since models live for
    // one iteration.
    return std::shared_ptr<const T>(std::shared_ptr<void>(), &repository);
}

// The home feed model's first page as the screen sees it: the page, its day summaries and claim
// slots, grouped into rows, from load() to the model reporting it loaded.
void FeedModel_FirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        // A new model per iteration makes each load start from nothing; its construction and
        // destruction are part of the time.
        HomeFeedViewModel feed(HomeFeedViewModel::Services{borrowed<VisitRepository>(*g_fixture->visits),
                                                           borrowed<InsuranceInvoiceRepository>(*g_fixture->invoices),
                                                           nullptr, {}, Calendar(kZone)});
        QEventLoop loop;
        // Connected before load() so that the signal can't be missed. It must arrive once exec()
        // is running, as a quit() before that does not end the loop.
        QObject::connect(&feed, &HomeFeedViewModel::hasLoadedChanged, &loop, &QEventLoop::quit);
        feed.load();
        loop.exec();
        benchmark::DoNotOptimize(feed.rows()->rowCount());
    }
}

// The repository calls the feed model makes for its first page, made directly one after another.
void FeedModel_RepositoryCalls(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<VisitFeedItem> page = g_fixture->visits->fetchFeed(std::nullopt, kPageSize);
        QList<QDateTime> dates;
        QList<QUuid> ids;
        // One pass collects what the two follow-up calls need: the dates for the day summaries and
        // the ids for the linked invoices.
        for (const VisitFeedItem &item : page) {
            dates << item.date;
            ids << item.id;
        }
        benchmark::DoNotOptimize(g_fixture->visits->fetchDaySummaries(dates));
        benchmark::DoNotOptimize(g_fixture->invoices->fetchByLinkedVisitIds(ids));
    }
}

// The Patients directory's model from load() until its rows are in place.
void DirectoryModel_Load(benchmark::State &state)
{
    for (auto _ : state) {
        PatientListViewModel directory(PatientListViewModel::Services{borrowed<PatientRepository>(*g_fixture->patients),
                                                                      nullptr, {}, Calendar(kZone)});
        QEventLoop loop;
        // The signal fires on both changes of the loading state, so the loop may end only when
        // loading has stopped; quitting at the first signal could measure a load that has just
        // begun.
        QObject::connect(&directory, &PatientListViewModel::isLoadingChanged, &loop, [&] {
            if (!directory.isLoading())
                loop.quit();
        });
        directory.load();
        loop.exec();
        benchmark::DoNotOptimize(directory.count());
    }
}

// Model against the repository calls it stands on; the target is 1.5x.
void printModelRatios(const std::map<std::string, double> &times)
{
    // Names must match the registered benchmarks exactly, since they are the keys of the collected
    // times.
    static const std::pair<const char *, const char *> pairs[] = {
        {"FeedModel_FirstPage", "FeedModel_RepositoryCalls"},
        {"DirectoryModel_Load", "PatientList_Repository"},
    };
    std::printf("\n%-22s %14s %14s %8s %10s\n", "model", "model", "repository", "ratio", "target");
    for (const auto &[model, repository] : pairs) {
        const auto modelTime = times.find(model);
        const auto repositoryTime = times.find(repository);
        // A run limited by a benchmark filter may lack either side; its row is then left out.
        if (modelTime == times.end() || repositoryTime == times.end())
            continue;
        // Times are in nanoseconds and printed as microseconds: 3,000,000 against 2,000,000 prints
        // 3000.0 us, 2000.0 us and 1.50x, which still counts as ok.
        const double ratio = modelTime->second / repositoryTime->second;
        std::printf("%-22s %11.1f us %11.1f us %7.2fx %10s\n", model, modelTime->second / 1000.0,
                    repositoryTime->second / 1000.0, ratio, ratio <= 1.5 ? "ok 1.5x" : "OVER 1.5x");
    }
}

// Collects the mean real time of every run and prints repository / bare per operation.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Takes measured runs only, not the aggregates such as mean and deviation that the
            // library reports for repetitions, nor runs that failed. A later run with the same
            // name replaces the earlier one.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // Runs after all benchmarks, when both sides of each comparison have been collected. The base
    // class is called first, so the ratios follow its usual output.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // `operation` and `floor` together form the benchmark name looked up below: "PatientList"
        // and "Floor" give PatientList_Floor.
        struct Comparison {
            const char *operation;
            const char *floor;
            double target; // 0: no target, printed for reference
        };
        static const Comparison comparisons[] = {
            {"FeedFirstPage", "Bare", 2.0},      {"FeedNextPage", "Bare", 2.0},   {"PatientList", "Floor", 2.0},
            {"PatientSearch", "Floor", 2.0},     {"PatientList", "Bare", 0.0},    {"PatientSearch", "Bare", 0.0},
            {"DaySummaries", "Bare", 0.0},
        };
        std::printf("\n%-16s %-6s %14s %14s %8s %8s\n", "operation", "floor", "repository", "floor time", "ratio",
                    "target");
        for (const Comparison &comparison : comparisons) {
            const auto repository = m_times.find(std::string(comparison.operation) + "_Repository");
            const auto floor = m_times.find(std::string(comparison.operation) + "_" + comparison.floor);
            if (repository == m_times.end() || floor == m_times.end())
                continue;
            const double ratio = repository->second / floor->second;
            char target[32] = "-";
            // A target of 0 leaves the dash. For 2.0, a ratio of 1.8 prints "ok 2.0x" and 2.3
            // prints "OVER 2.0x"; the verdict is only printed and does not change the exit status.
            if (comparison.target > 0)
                std::snprintf(target, sizeof target, "%s %.1fx", ratio <= comparison.target ? "ok" : "OVER",
                              comparison.target);
            std::printf("%-16s %-6s %11.1f us %11.1f us %7.2fx %8s\n", comparison.operation, comparison.floor,
                        repository->second / 1000.0, floor->second / 1000.0, ratio, target);
        }
        printModelRatios(m_times);
    }

private:
    std::map<std::string, double> m_times; // nanoseconds (the default unit)
};

} // namespace

// Each function's name becomes its benchmark's name, from which RatioReporter finds the pairs.
// Renaming one without its table entry silently drops that comparison from the output.
BENCHMARK(FeedFirstPage_Repository);
BENCHMARK(FeedFirstPage_Bare);
BENCHMARK(FeedNextPage_Repository);
BENCHMARK(FeedNextPage_Bare);
BENCHMARK(PatientList_Repository);
BENCHMARK(PatientList_Floor);
BENCHMARK(PatientList_Bare);
BENCHMARK(PatientSearch_Repository);
BENCHMARK(PatientSearch_Floor);
BENCHMARK(PatientSearch_Bare);
BENCHMARK(DaySummaries_Repository);
BENCHMARK(DaySummaries_Bare);
BENCHMARK(FeedModel_FirstPage);
BENCHMARK(FeedModel_RepositoryCalls);
BENCHMARK(DirectoryModel_Load);

int main(int argc, char **argv)
{
    // The models' event loops need an application object, so it exists before them.
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Takes the library's own flags out of the arguments.
    benchmark::Initialize(&argc, argv);

    Fixture fixture;
    if (!fixture.folder.isValid())
        return 1;
    const QString path = fixture.folder.filePath(QStringLiteral("bench.sqlite"));
    fixture.provider = std::make_shared<AppDatabaseProvider>(path, false);
    // Points at the provider's pool while sharing ownership of the provider, so the provider stays
    // alive as long as a repository holds the pool.
    fixture.pool = std::shared_ptr<DatabasePool>(fixture.provider, &fixture.provider->dbPool());
    const Calendar calendar(kZone);
    // Gives the repository days in kZone, the zone DaySummaries_Bare uses for its ranges;
    // otherwise the two would cover different hours.
    fixture.visits = std::make_unique<VisitRepositorySQLite>(fixture.pool, nullptr, [calendar] { return calendar; });
    fixture.patients = std::make_unique<PatientRepositorySQLite>(fixture.pool);
    fixture.invoices = std::make_unique<InsuranceInvoiceRepositorySQLite>(fixture.pool);
    std::fprintf(stderr, "Filling %d patients, %d visits...\n", kPatients, kVisits);
    populate(fixture);
    // Opened after filling, since a read-only connection does not create a database. It gives the
    // floors their own connection beside the pool's.
    fixture.bare = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY);
    LocalizedCollation::registerOn(*fixture.bare);
    g_fixture = &fixture;

    RatioReporter reporter;
    // Passing the reporter replaces the default console output; it calls ReportRuns as results
    // come in and Finalize at the end.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_fixture = nullptr;
    return 0;
}
