// What active observations cost a writer: the time of a visit save (the visit row and its
// patient's summary, in one transaction) with no observation, against the same save while 20
// observations of the screens (patient list, feed range, a patient's visits, day summaries) follow
// the tables it changes. Their fetches run on the pool's query threads; the writer only marks
// them due. Prints both times and their ratio.
#include "Database/AppDatabaseProvider.h"
#include "Domain/Uuid.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace mivra;

// 300 patients with 10 visits each put 3000 visits in the table before timing starts.
constexpr int kPatients = 300;
constexpr int kVisitsPerPatient = 10;
constexpr int kWritesPerRound = 200;
constexpr int kRounds = 5;
// Four kinds of observation take turns, so 20 gives five of each.
constexpr int kObservations = 20;

const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

Visit makeVisit(const QUuid &patientId, const QDateTime &date)
{
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patientId;
    visit.date = date;
    visit.richNotes = RichText::fromStoredText(QStringLiteral("Control de rutina, sin hallazgos."));
    visit.createdAt = date;
    visit.updatedAt = date;
    return visit;
}

// Microseconds per save over one round of writes.
double timeWrites(VisitRepositorySQLite &visits, const std::vector<QUuid> &patients, int &serial)
{
    const auto start = std::chrono::steady_clock::now();
    // `serial` belongs to the caller and runs on across rounds, so each save gets a later date, 10
    // minutes after the one before, and the patients take turns. Building the visit is part of the
    // measured time.
    for (int i = 0; i < kWritesPerRound; ++i, ++serial)
        visits.save(makeVisit(patients[serial % patients.size()], kStart.addSecs(600 * serial)));
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kWritesPerRound;
}

// Takes a copy, so sorting leaves the caller's round order alone. The list must not be empty; with
// five rounds, index 2 is the true middle.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    // Declared before the provider, so it is destroyed after it and the folder outlives the open
    // database.
    QTemporaryDir folder;
    AppDatabaseProvider provider(folder.filePath(QStringLiteral("mivra.sqlite")), false);
    // The provider owns the pool, so this handle's deleter does nothing. That holds as long as the
    // provider outlives the repositories, which the order of declaration ensures.
    auto pool = std::shared_ptr<DatabasePool>(&provider.dbPool(), [](DatabasePool *) {});
    PatientRepositorySQLite patientRepository(pool);
    VisitRepositorySQLite visits(pool);

    std::vector<QUuid> patients;
    for (int p = 0; p < kPatients; ++p) {
        Patient patient;
        patient.id = QUuid::createUuid();
        patient.name = QStringLiteral("Paciente %1").arg(p);
        patient.createdAt = kStart;
        patient.updatedAt = kStart;
        patientRepository.save(patient, false);
        patients.push_back(patient.id);
    }
    int serial = 0;
    // Serials 0, 300, 600 and so on fall on the same patient, which gives each one 10 visits. The
    // count stands at 3000 afterwards, where the timed saves go on.
    for (int v = 0; v < kPatients * kVisitsPerPatient; ++v, ++serial)
        visits.save(makeVisit(patients[serial % patients.size()], kStart.addSecs(600 * serial)));

    // Holds the observation handles; clearing it is how a round gets back to the state without
    // observations.
    std::vector<RepositoryObservation> observations;
    const auto startObservations = [&] {
        // The size ends the loop and `i` picks the kind. The list text is empty at 0, 8 and 16 and
        // "1" at 4 and 12; the visits of patients 2, 6, 10, 14 and 18 are followed, so kPatients
        // must be above 18.
        for (int i = 0; observations.size() < kObservations; ++i) {
            switch (i % 4) {
            case 0:
                observations.push_back(patientRepository.observeListItems(
                    i % 8 == 0 ? QString() : QStringLiteral("1"), [](QList<PatientListItem>) {}));
                break;
            case 1:
                observations.push_back(visits.observeFeed(std::nullopt, std::nullopt, 50, [](QList<VisitFeedItem>) {}));
                break;
            case 2:
                observations.push_back(visits.observe(patients[i], [](QList<Visit>) {}));
                break;
            default:
                observations.push_back(
                    visits.observeDaySummaries({kStart, kStart.addDays(1)}, [](VisitClaimFacts) {}));
                break;
            }
        }
    };

    std::vector<double> bare;
    std::vector<double> observed;
    timeWrites(visits, patients, serial); // warm up caches and the log
    // Both kinds of save are timed in each round, so the table's growth, 400 visits a round,
    // weighs on both medians almost alike. Starting the observations falls between the two timings
    // and is not counted.
    for (int round = 0; round < kRounds; ++round) {
        observations.clear();
        bare.push_back(timeWrites(visits, patients, serial));
        startObservations();
        observed.push_back(timeWrites(visits, patients, serial));
    }
    observations.clear();

    const double none = median(bare);
    const double twenty = median(observed);
    std::printf("save with no observation:    %8.1f us\n", none);
    std::printf("save with %d observations:   %8.1f us\n", kObservations, twenty);
    std::printf("ratio: %.3f (goal: at most 1.2)\n", twenty / none);
    // The exit status carries the result for scripts: 0 up to a ratio of 1.2, otherwise 1. It uses
    // the unrounded ratio, so 1.2004 prints as 1.200 but still fails.
    return twenty / none <= 1.2 ? 0 : 1;
}
