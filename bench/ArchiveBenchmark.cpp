// Export and import of a large practice beside their floor, in one run: the practice (10,000
// patients, 100,000 visits and 500 MB of sealed attachments by default; `archive_bench <patients>
// <attachment MB>` for another size) exported into a sealed archive and imported into an empty
// database, beside `tar --zstd -cf` plus `openssl enc -aes-256-ctr` of the same staged folder and
// the reverse (goal: at most 1.5x each way), with the growth of peak memory of each (goal: under
// 64 MiB). Run build/default/bench/archive_bench by hand.
#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveImportService.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppLogger.h"
#include "LargePractice.h"
#include "Repositories/ActionItemRepositorySQLite.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientBatchWriterSQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

using namespace mivra;

namespace {

qint64 statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size())) * 1024;
    }
    return -1;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "archive_bench: %s\n", what);
    std::exit(1);
}

// Seconds taken and growth of peak resident memory. Heap that earlier steps freed but malloc kept
// is handed back first: reused, it would hide the step's own growth.
std::pair<double, qint64> measure(const std::function<void()> &operation)
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const qint64 before = statusBytes("VmRSS:");
    // Without the reset the peak would still be the fixture's.
    if (statusBytes("VmHWM:") > before + (qint64(4) << 20))
        fail("could not reset the peak through /proc/self/clear_refs");
    QElapsedTimer timer;
    timer.start();
    operation();
    return {double(timer.nsecsElapsed()) / 1e9, statusBytes("VmHWM:") - before};
}

double shell(const QString &command)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        fail(qPrintable(QStringLiteral("failed: ") + command));
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds since the start at which each step began, printed after the figures.
struct Steps {
    QElapsedTimer timer;
    std::vector<std::pair<std::string, double>> marks;

    void start() { timer.start(); }
    void mark(const std::string &name)
    {
        if (marks.empty() || marks.back().first != name)
            marks.emplace_back(name, double(timer.nsecsElapsed()) / 1e9);
    }
    void print(const char *operation, double total) const
    {
        for (size_t i = 0; i < marks.size(); ++i) {
            const double end = i + 1 < marks.size() ? marks[i + 1].second : total;
            std::printf("  %s %-34s %8.2f s\n", operation, marks[i].first.c_str(), end - marks[i].second);
        }
    }
};

struct Practice {
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<DatabasePool> pool;
    ArchiveRepositories repos;
    std::shared_ptr<PatientBatchWriterSQLite> writer;
    std::shared_ptr<FileStorageManager> files;

    explicit Practice(const QString &folder)
    {
        QDir().mkpath(folder);
        provider = std::make_shared<AppDatabaseProvider>(QDir(folder).filePath(QStringLiteral("mivra.sqlite")), false);
        pool = std::shared_ptr<DatabasePool>(provider, &provider->dbPool());
        repos = {std::make_shared<PatientRepositorySQLite>(pool), std::make_shared<VisitRepositorySQLite>(pool),
                 std::make_shared<AttachmentRepositorySQLite>(pool), std::make_shared<VisitRevisionRepositorySQLite>(pool),
                 std::make_shared<RecordingRepositorySQLite>(pool), std::make_shared<ClinicalTimelineRepositorySQLite>(pool),
                 std::make_shared<ProviderProfileRepositorySQLite>(pool), std::make_shared<CustomTimelineTemplateRepositorySQLite>(pool),
                 std::make_shared<ClaimReportRepositorySQLite>(pool), std::make_shared<InsuranceInvoiceRepositorySQLite>(pool),
                 std::make_shared<ActionItemRepositorySQLite>(pool)};
        files = std::make_shared<FileStorageManager>(QDir(folder).filePath(QStringLiteral("files")), QByteArray(32, 'b'),
                                                     QDir(folder).filePath(QStringLiteral("tmp")));
        // As the application imports: each file also into its row, for synchronisation.
        writer = std::make_shared<PatientBatchWriterSQLite>(
            pool, PatientBatchWriterSQLite::StoredFileFolders{files->attachmentsDirectory(), files->insuranceInvoicesDirectory()});
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const qint64 attachmentBytes = (argc > 2 ? std::atoll(argv[2]) : 500) << 20;
    const int attachmentCount = 2'000;
    QTemporaryDir dir;
    AppLogger logger(dir.filePath(QStringLiteral("logs")));
    const QString staging = dir.filePath(QStringLiteral("staging"));

    std::fprintf(stderr, "Filling %d patients, %d visits, %lld MB of attachments...\n", patients, patients * 10,
                 attachmentBytes >> 20);
    Practice source(dir.filePath(QStringLiteral("source")));
    QRandomGenerator random(7);
    bench::LargePractice rows;
    source.pool->write([&](SQLite::Database &db) {
        rows = bench::writeLargePractice(db, random, patients, patients * 10, QTimeZone::systemTimeZone());
    });
    // Every attachment has bytes of its own that do not compress, like scans and photos: copies of
    // one file would shrink to a fraction of the size in the zstd window of both the export and
    // the floor.
    const QString blob = dir.filePath(QStringLiteral("blob.bin"));
    QByteArray bytes(attachmentBytes / attachmentCount, Qt::Uninitialized);
    for (int i = 0; i < attachmentCount; ++i) {
        const QUuid visitId(QString::fromStdString(rows.visitIds[size_t(i) * rows.visitIds.size() / attachmentCount]));
        const Visit visit = *source.repos.visits->fetch(visitId);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / qsizetype(sizeof(quint32)));
        {
            QFile out(blob);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
                fail("could not write an attachment");
        }
        const auto stored = source.files->storeAttachment(blob, visitId);
        VisitAttachment attachment;
        attachment.id = QUuid::createUuid();
        attachment.visitId = visitId;
        attachment.patientId = visit.patientId;
        attachment.filename = QStringLiteral("scan-%1.pdf").arg(i);
        attachment.fileSize = stored.size;
        attachment.contentType = QStringLiteral("com.adobe.pdf");
        attachment.createdAt = visit.date;
        attachment.storagePath = stored.relativePath;
        source.repos.attachments->save(attachment);
    }

    const QByteArray key(32, 'k');
    const QString archive = dir.filePath(QStringLiteral("practice.mivra"));
    ArchiveExportService exporter(source.repos, source.files, logger, staging);
    // The export reports 0 to 0.95 over the patients, which it packs and seals as it goes; the
    // rows are fetched and the practice data written before the first report, the profile, the
    // manifest and the archive's sync to disk come after the last.
    Steps exportSteps;
    ArchiveExportSummary exported;
    const auto [exportSeconds, exportPeak] = measure([&] {
        exportSteps.start();
        exportSteps.mark("fetch rows, practice data");
        exported = exporter.exportArchive(archive, ArchiveExportScope::full(), key, [&](double fraction) {
            if (fraction >= 0.95)
                exportSteps.mark("manifest, close, sync");
            else
                exportSteps.mark("patients (decrypt, pack, seal)");
        });
    });
    if (exported.patientsExported != patients || exported.attachmentsExported != attachmentCount
        || exported.filesSkipped() != 0 || exported.recordsSkipped != 0)
        fail("the export left records or files out");

    Practice target(dir.filePath(QStringLiteral("target")));
    ArchiveImportService importer(target.writer, target.files, target.repos.providerProfile, logger, QUuid::createUuid(), staging);
    Steps importSteps;
    ArchiveImportSummary imported;
    const auto [importSeconds, importPeak] = measure([&] {
        importSteps.start();
        imported = importer.importArchive(archive, key, [&](const ArchiveImportProgress &state) {
            switch (state.phase) {
            case ArchiveImportProgress::Phase::decompressing:
                importSteps.mark("open");
                break;
            case ArchiveImportProgress::Phase::importing:
                importSteps.mark("patients (unseal, seal files, write rows)");
                break;
            case ArchiveImportProgress::Phase::verifying:
                importSteps.mark("checksum, practice data, commit");
                break;
            case ArchiveImportProgress::Phase::done:
                importSteps.mark("done");
                break;
            }
        });
    });
    if (imported.patientsImported != patients || imported.attachmentsImported != attachmentCount
        || imported.patientsSkipped() != 0 || !imported.attachmentsSkipped.isEmpty() || imported.practiceDataFailed)
        fail("the import left patients or files out");

    // The floor over the same staged folder.
    const QString staged = dir.filePath(QStringLiteral("staged"));
    QDir().mkpath(staged);
    ArchiveEncryption::readEncryptedArchive(archive, staged, key);
    const QString hexKey = QString::fromLatin1(key.toHex());
    const QString iv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    const QString tarFile = dir.filePath(QStringLiteral("floor.tar.zst"));
    const QString encFile = dir.filePath(QStringLiteral("floor.enc"));
    const double floorTar = shell(QStringLiteral("tar --zstd -cf '%1' -C '%2' .").arg(tarFile, staged));
    const double floorEnc =
        shell(QStringLiteral("openssl enc -aes-256-ctr -K %1 -iv %2 -in '%3' -out '%4'").arg(hexKey, iv, tarFile, encFile));
    const double floorExport = floorTar + floorEnc;
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    const double floorDec =
        shell(QStringLiteral("openssl enc -d -aes-256-ctr -K %1 -iv %2 -in '%3' -out '%4.out'").arg(hexKey, iv, encFile, tarFile));
    const double floorUntar = shell(QStringLiteral("tar --zstd -xf '%1.out' -C '%2'").arg(tarFile, unpacked));
    const double floorImport = floorDec + floorUntar;

    std::printf("export  %8.2f s  floor %8.2f s  ratio %5.2f (goal <= 1.5)  peak growth %6.1f MiB (goal < 64)\n",
                exportSeconds, floorExport, exportSeconds / floorExport, double(exportPeak) / 1048576.0);
    std::printf("import  %8.2f s  floor %8.2f s  ratio %5.2f (goal <= 1.5)  peak growth %6.1f MiB (goal < 64)\n",
                importSeconds, floorImport, importSeconds / floorImport, double(importPeak) / 1048576.0);
    std::printf("floor   tar %.2f s + openssl %.2f s ; openssl -d %.2f s + tar -x %.2f s\n", floorTar, floorEnc, floorDec,
                floorUntar);
    // Not part of the floor: what removing a folder of the staging's shape costs on this disk.
    const double removal = shell(QStringLiteral("rm -rf '%1'").arg(staged));
    std::printf("rm -rf of the staged folder %.2f s\n", removal);
    std::printf("sizes   archive %.1f MiB, floor %.1f MiB\n", double(QFileInfo(archive).size()) / 1048576.0,
                double(QFileInfo(encFile).size()) / 1048576.0);
    exportSteps.print("export", exportSeconds);
    importSteps.print("import", importSeconds);
    return 0;
}
