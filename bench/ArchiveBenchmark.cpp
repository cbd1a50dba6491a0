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
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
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

// Seconds taken and growth of peak resident memory.
std::pair<double, qint64> measure(const std::function<void()> &operation)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const qint64 before = statusBytes("VmRSS:");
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
    if (process.exitCode() != 0)
        std::fprintf(stderr, "failed: %s\n", qPrintable(command));
    return double(timer.nsecsElapsed()) / 1e9;
}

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
        writer = std::make_shared<PatientBatchWriterSQLite>(pool);
        files = std::make_shared<FileStorageManager>(QDir(folder).filePath(QStringLiteral("files")), QByteArray(32, 'b'),
                                                     QDir(folder).filePath(QStringLiteral("tmp")));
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
    const QString blob = dir.filePath(QStringLiteral("blob.bin"));
    {
        QFile out(blob);
        out.open(QIODevice::WriteOnly);
        QByteArray bytes(attachmentBytes / attachmentCount, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(random.generate());
        out.write(bytes);
    }
    for (int i = 0; i < attachmentCount; ++i) {
        const QUuid visitId(QString::fromStdString(rows.visitIds[size_t(i) * rows.visitIds.size() / attachmentCount]));
        const Visit visit = *source.repos.visits->fetch(visitId);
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
    const auto [exportSeconds, exportPeak] = measure([&] { exporter.exportArchive(archive, ArchiveExportScope::full(), key); });

    Practice target(dir.filePath(QStringLiteral("target")));
    ArchiveImportService importer(target.writer, target.files, target.repos.providerProfile, logger, QUuid::createUuid(), staging);
    const auto [importSeconds, importPeak] = measure([&] { importer.importArchive(archive, key); });

    // The floor over the same staged folder.
    const QString staged = dir.filePath(QStringLiteral("staged"));
    QDir().mkpath(staged);
    ArchiveEncryption::readEncryptedArchive(archive, staged, key);
    const QString hexKey = QString::fromLatin1(key.toHex());
    const QString iv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    const QString tarFile = dir.filePath(QStringLiteral("floor.tar.zst"));
    const QString encFile = dir.filePath(QStringLiteral("floor.enc"));
    const double floorExport =
        shell(QStringLiteral("tar --zstd -cf '%1' -C '%2' .").arg(tarFile, staged))
        + shell(QStringLiteral("openssl enc -aes-256-ctr -K %1 -iv %2 -in '%3' -out '%4'").arg(hexKey, iv, tarFile, encFile));
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    const double floorImport =
        shell(QStringLiteral("openssl enc -d -aes-256-ctr -K %1 -iv %2 -in '%3' -out '%4.out'").arg(hexKey, iv, encFile, tarFile))
        + shell(QStringLiteral("tar --zstd -xf '%1.out' -C '%2'").arg(tarFile, unpacked));

    std::printf("export  %8.2f s  floor %8.2f s  ratio %5.2f (goal <= 1.5)  peak growth %6.1f MiB (goal < 64)\n",
                exportSeconds, floorExport, exportSeconds / floorExport, double(exportPeak) / 1048576.0);
    std::printf("import  %8.2f s  floor %8.2f s  ratio %5.2f (goal <= 1.5)  peak growth %6.1f MiB (goal < 64)\n",
                importSeconds, floorImport, importSeconds / floorImport, double(importPeak) / 1048576.0);
    return 0;
}
