#pragma once

#include "Files/FileStorageManager.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "InvoiceReading/InvoiceCLIProcessRunning.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "Rows/VisitRecord.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace mivra::test {

// Lets the event loop run until a view model's background call has come back, and gives its result.
template <typename T>
T settled(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// A reader that answers what the test arranged, records the file it was given (and its plain
// bytes while the reading lasts) and can run a step of the test "during" the reading.
class ScriptedReader : public InsuranceInvoiceExtracting
{
public:
    std::variant<InsuranceExtractionResult, InsuranceExtractionError::Case, std::exception_ptr> answer =
        InsuranceExtractionResult{};
    std::function<void()> whileReading;
    // Holds each reading, as a slow tool would, until its caller stops it or ten seconds pass.
    bool holdUntilCancelled = false;
    std::atomic<bool> holding{false};
    QString seenPath;
    QByteArray seenBytes;
    int calls = 0;

    using InsuranceInvoiceExtracting::extract;
    InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation) override
    {
        ++calls;
        seenPath = imagePath;
        QFile file(imagePath);
        if (file.open(QIODevice::ReadOnly))
            seenBytes = file.readAll();
        if (whileReading)
            whileReading();
        if (holdUntilCancelled) {
            holding = true;
            const QDeadlineTimer deadline(stateBudget);
            while (!cancellation.isCancelled() && !deadline.hasExpired())
                QThread::msleep(10);
            if (cancellation.isCancelled())
                throw CLIProcessError::cancelled();
        }
        if (const auto *errorCase = std::get_if<InsuranceExtractionError::Case>(&answer))
            throw InsuranceExtractionError(*errorCase);
        if (const auto *error = std::get_if<std::exception_ptr>(&answer))
            std::rethrow_exception(*error);
        return std::get<InsuranceExtractionResult>(answer);
    }
};

// A migrated database with one patient and one of her visits, a sealed file store and helpers
// that store an invoice with its sealed file.
class InvoiceReadingTest : public RepositoryTest
{
protected:
    QTemporaryDir files;
    std::shared_ptr<FileStorageManager> store;
    std::shared_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    std::shared_ptr<PatientRepositorySQLite> patients;
    Patient patient;
    Visit visit;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        ASSERT_TRUE(files.isValid());
        store = std::make_shared<FileStorageManager>(files.filePath(QStringLiteral("data")), QByteArray(32, '\x21'),
                                                     files.filePath(QStringLiteral("run")));
        invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(pool);
        patients = std::make_shared<PatientRepositorySQLite>(pool);
        patient = makePatient(QStringLiteral("María Altagracia Pérez"), at(1));
        patient.identificationNumber = QStringLiteral("001-1234567-8");
        patients->save(patient, false);
        visit = makeVisit(patient.id, at(2));
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(visit)); });
    }

    // A plain file in the test folder.
    QString writePlainFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A pending, unlinked invoice whose sealed file holds `bytes`.
    InsuranceInvoice storePendingInvoice(const QByteArray &bytes = QByteArrayLiteral("%PDF-1.4 invoice"))
    {
        const FileStorageManager::StoredFile stored =
            store->storeInsuranceInvoice(writePlainFile(QStringLiteral("scan.pdf"), bytes));
        InsuranceInvoice invoice;
        invoice.id = QUuid::createUuid();
        invoice.filename = QStringLiteral("scan.pdf");
        invoice.fileSize = stored.size;
        invoice.contentType = QStringLiteral("com.adobe.pdf");
        invoice.storagePath = stored.relativePath;
        invoice.attachedAt = at(3);
        invoice.updatedAt = at(3);
        invoices->save(invoice, false);
        return invoice;
    }

    InsuranceInvoice stored(const QUuid &id) { return invoices->fetch(id).value(); }

    // Waits (without an event loop) until the stored invoice has the status; false once the budget
    // for a state has passed.
    bool reachesStatus(const QUuid &id, InsuranceInvoiceStatus status)
    {
        const QDeadlineTimer deadline(stateBudget);
        while (stored(id).status != status && !deadline.hasExpired())
            QThread::msleep(20);
        return stored(id).status == status;
    }
};

} // namespace mivra::test
