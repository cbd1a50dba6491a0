// Writes the migrated database that the test programs copy (MigratedDatabase.cpp), once per build:
// migrating takes seconds under the sanitizers, which every test program would pay again.
//
//   mivra_write_migrated_database <file>
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "TestLocale.h"

#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    // The migrations run as they would inside a test program.
    mivra::test::pinTimeZoneAndLocale();
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    const QString target = QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Migrated in a folder of its own beside the target (the provider keeps a backup beside the
    // file it opens), then moved into place whole: an interrupted build leaves no half-migrated file.
    QTemporaryDir work(target + QStringLiteral(".XXXXXX"));
    const QString migrated = work.filePath(QStringLiteral("migrated.sqlite"));
    try {
        // Closed before the move, so that the file alone holds every change.
        mivra::AppDatabaseProvider(migrated, false).dbPool().writeWithoutTransaction(
            [](SQLite::Database &db) { db.exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Migrating %s failed: %s\n", qPrintable(migrated), error.what());
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(migrated, target)) {
        std::fprintf(stderr, "Could not move the migrated database to %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
