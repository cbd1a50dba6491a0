// A keystroke in the home feed's search box with 2,000 visits loaded, each with about 4 KB of
// notes, beside its floor: a plain `contains` of the folded query over the same texts folded
// beforehand. Goal: a keystroke under 4 ms. Run build/<dir>/bench/home_search_bench by hand.
#include "LargePractice.h"

#include "Database/AppDatabaseProvider.h"
#include "Domain/Calendar.h"
#include "Domain/FoldedQuery.h"
#include "Domain/RichText.h"
#include "Home/HomeFeedViewModel.h"
#include "Home/VisitFeedListModel.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace mivra;

constexpr int kVisits = 2000;
const QTimeZone kZone("America/Santo_Domingo");
// What the doctor types, one keystroke after another; the last ones match few visits.
const QStringList kKeystrokes = {QStringLiteral("d"), QStringLiteral("do"), QStringLiteral("dol"),
                                 QStringLiteral("dolo"), QStringLiteral("dolor t"), QStringLiteral("dolor to")};

HomeFeedViewModel *g_feed = nullptr;
QStringList g_folded; // the floor's texts: every loaded visit's notes and name, folded once

// About 4 KB of a note, different for every visit.
QString longNote(int visit)
{
    QString note;
    static const char *const sentences[] = {
        "Paciente refiere dolor abdominal de tres días de evolución, sin fiebre ni vómitos. ",
        "Examen físico: abdomen blando, depresible, doloroso a la palpación en epigastrio. ",
        "Se indica omeprazol 20 mg cada mañana y dieta blanda; control en dos semanas. ",
        "Antecedentes: hipertensión arterial controlada con losartán, alergia a la penicilina. ",
    };
    for (int i = 0; note.size() < 4000; ++i)
        note += QString::fromUtf8(sentences[(visit + i) % 4]);
    return note + QStringLiteral("Caso %1.").arg(visit);
}

template <typename T>
std::shared_ptr<const T> borrowed(const T &value)
{
    return std::shared_ptr<const T>(std::shared_ptr<void>(), &value);
}

void waitFor(const std::function<bool()> &condition)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

// One keystroke as the search box sends it: the feed filters its loaded visits and rebuilds its rows.
void Keystroke_Feed(benchmark::State &state)
{
    qsizetype index = 0;
    for (auto _ : state) {
        g_feed->setSearchText(kKeystrokes[index++ % kKeystrokes.size()]);
        benchmark::DoNotOptimize(g_feed->rows()->rowCount());
    }
    g_feed->setSearchText(QString());
}

// The floor: the folded query looked for in every loaded visit's folded texts.
void Keystroke_Contains(benchmark::State &state)
{
    qsizetype index = 0;
    for (auto _ : state) {
        const QString query = FoldedQuery::fold(kKeystrokes[index++ % kKeystrokes.size()]);
        int found = 0;
        for (const QString &text : std::as_const(g_folded))
            found += text.contains(query) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(Keystroke_Feed)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke_Contains)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("bench.sqlite"));
    auto provider = std::make_shared<AppDatabaseProvider>(path, false);
    std::shared_ptr<DatabasePool> pool(provider, &provider->dbPool());
    const Calendar calendar(kZone);
    VisitRepositorySQLite visits(pool, nullptr, [calendar] { return calendar; });
    InsuranceInvoiceRepositorySQLite invoices(pool);
    std::fprintf(stderr, "Filling %d visits of about 4 KB of notes...\n", kVisits);
    QRandomGenerator random(20261214);
    pool->write([&](SQLite::Database &db) {
        const bench::LargePractice practice = bench::writeLargePractice(db, random, 400, kVisits, kZone);
        SQLite::Statement notes(db, "UPDATE visitRecord SET notes = ? WHERE id = ?");
        for (int i = 0; i < kVisits; ++i) {
            notes.bind(1, RichText(longNote(i)).toStoredText().toStdString());
            notes.bind(2, practice.visitIds[size_t(i)]);
            notes.exec();
            notes.reset();
        }
    });

    HomeFeedViewModel feed(HomeFeedViewModel::Services{borrowed<VisitRepository>(visits),
                                                       borrowed<InsuranceInvoiceRepository>(invoices), nullptr, {},
                                                       calendar},
                           HomeFeedViewModel::Timings{0});
    feed.load();
    waitFor([&] { return feed.hasLoaded() && !feed.isLoading(); });
    while (feed.itemCount() < kVisits && feed.hasMore()) {
        feed.loadMore();
        waitFor([&] { return !feed.isLoading(); });
    }
    // The notes are decoded (and folded) once, off the main thread, as a first search does.
    feed.setSearchText(QStringLiteral("d"));
    waitFor([&] { return !feed.isIndexingSearch(); });
    feed.setSearchText(QString());
    std::fprintf(stderr, "Loaded %d visits.\n", int(feed.itemCount()));
    for (int i = 0; i < kVisits; ++i)
        g_folded << FoldedQuery::fold(longNote(i));
    g_feed = &feed;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_feed = nullptr;
    return 0;
}
