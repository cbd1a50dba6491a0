/*
 * Resolves services from a container whose database and file store were replaced with temporary
 * ones, and checks which registrations build a new object each time and which return the same one.
 * The tests write through one service and read through another service or a repository, which
 * works only if both reach the same database and store. Each test calls the shared helper right
 * after creating its container, before the first resolve. The last test also covers the invoice
 * reader registered by default and a queue resolve from a second thread.
 */
#include "AITools/InvoiceExtractionQueue.h"
#include "AITools/InvoiceReadingPauseStore.h"
#include "Clinical/ClinicalTimelineService.h"
#include "Clinical/PatientService.h"
#include "Clinical/VisitService.h"
#include "Container/MivraContainer.h"
#include "Database/AppDatabaseProvider.h"
#include "Files/AttachmentService.h"
#include "Files/FileStorageManager.h"
#include "Files/StorageOptimizationService.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "Repositories/ActionItemRepository.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/PatientRepository.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <QTemporaryDir>

namespace mivra {
namespace {

// A new database and file store in `folder` for the container's registrations.
void useTemporaryStores(MivraContainer &container, const QTemporaryDir &folder)
{
    // The provider is made once, here, and the factory below captures it, so even a factory that
    // ran twice would hand out the same pool.
    auto provider = std::make_shared<AppDatabaseProvider>(folder.filePath(QStringLiteral("mivra.sqlite")), false);
    // The returned pointer points at the pool but shares ownership of the provider that holds it,
    // so the provider stays alive as long as anyone keeps the pool.
    container.database().replace([provider] { return std::shared_ptr<DatabasePool>(provider, &provider->dbPool()); });
    // The path is copied into the factory, which therefore needs no reference to the folder object
    // when it runs later.
    container.fileStorageManager().replace([path = folder.path()] {
        return std::make_shared<FileStorageManager>(path + QStringLiteral("/store"), QByteArray(32, 'k'),
                                                    path + QStringLiteral("/tmp"));
    });
}

TEST(ServiceRegistrationsTest, ServicesAreBuiltAnewOverTheSharedDatabaseAndFileStore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MivraContainer container;
    useTemporaryStores(container, folder);

    const auto patientService = container.patientService().resolve();
    ASSERT_TRUE(patientService);
    // The first service is still held during the comparison, so a new one cannot get its address.
    EXPECT_NE(container.patientService().resolve(), patientService);

    // A visit created through the service raises its invoice request in the same database.
    const Patient patient = patientService->createPatient(QStringLiteral("Ana"));
    const Visit visit = container.visitService().resolve()->createVisit(patient.id, QDateTime::currentDateTimeUtc(),
                                                                      RichText(), std::nullopt);
    EXPECT_EQ(container.patientRepository().resolve()->count(), 1);
    // Filtering by both the patient and the visit shows that the one request belongs to the visit
    // just created.
    EXPECT_EQ(container.actionItemRepository().resolve()->fetchInsuranceInvoiceRequests(patient.id, visit.id).size(), 1);
    EXPECT_TRUE(container.clinicalTimelineService().resolve()->fetchOpen(patient.id).isEmpty());
}

TEST(ServiceRegistrationsTest, AttachmentServiceAndOptimisationShareTheOneStore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MivraContainer container;
    useTemporaryStores(container, folder);

    const auto adding = container.attachmentService().resolve();
    const auto reading = container.attachmentService().resolve();
    EXPECT_NE(adding, reading);
    const auto optimisation = container.storageOptimizationService().resolve();
    // Unlike the attachment service, this one must come back as the same object on a second
    // resolve.
    EXPECT_EQ(container.storageOptimizationService().resolve(), optimisation);

    const Patient patient = container.patientService().resolve()->createPatient(QStringLiteral("Ana"));
    const Visit visit = container.visitService().resolve()->createVisit(patient.id, QDateTime::currentDateTimeUtc(),
                                                                      RichText(), std::nullopt);
    const QString picked = folder.filePath(QStringLiteral("nota.txt"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hola");
    // Closing flushes the four bytes to disk before the attachment service reads the file by its
    // path.
    file.close();
    const VisitAttachment attachment = adding->addAttachment(visit.id, picked);

    // Another resolve is a new service over the same database and store: it finds and opens it.
    const auto listed = reading->attachmentsByVisitId(visit.id);
    ASSERT_EQ(listed.size(), 1);
    // The bytes come back equal to those of the picked file, so the second service can open what
    // the first one sealed.
    EXPECT_EQ(reading->decryptedData(listed.first()), QByteArray("hola"));

    // The service sealed the file into the one shared store, beside the row it saved.
    const auto stored = container.attachmentRepository().resolve()->fetchByVisitId(visit.id);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id, attachment.id);
    // The row keeps a storage path, which the store turns into the file's location on disk.
    EXPECT_TRUE(QFile::exists(container.fileStorageManager().resolve()->attachmentURL(attachment.storagePath)));

    // The shared optimisation works over the same database and store.
    StorageOptimizationOptions options;
    // The attachment has a row that refers to it, so a pass over orphans must leave its file in
    // place, as the last check confirms.
    options.orphanAttachments = true;
    options.revisionHistory = true;
    EXPECT_NO_THROW(optimisation->optimize(options));
    EXPECT_TRUE(QFile::exists(container.fileStorageManager().resolve()->attachmentURL(attachment.storagePath)));
}

TEST(ServiceRegistrationsTest, TheReaderWaitsUntilStartUpRegistersTheRealOneAndTheQueueIsOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MivraContainer container;
    useTemporaryStores(container, folder);

    const auto pending = container.insuranceInvoiceExtractionService().resolve();
    // The cast gives null for any other type, so a non-null result proves which reader is
    // registered by default.
    EXPECT_NE(dynamic_cast<PendingOnlyInvoiceExtraction *>(pending.get()), nullptr);
    EXPECT_NE(container.insuranceInvoiceExtractionService().resolve(), pending);

    const auto queue = container.invoiceExtractionQueue().resolve();
    EXPECT_EQ(container.invoiceExtractionQueue().resolve(), queue);
    EXPECT_EQ(container.invoiceReadingPauseStore().resolve(), container.invoiceReadingPauseStore().resolve());

    // An exception that left the thread's function would end the program, so it is caught there
    // and carried back in this pointer.
    std::exception_ptr fromWorker;
    QThread *worker = QThread::create([&] {
        try {
            container.invoiceExtractionQueue().resolve();
        } catch (...) {
            fromWorker = std::current_exception();
        }
    });
    worker->start();
    // Waiting comes before the delete and before the pointer is read, so the two threads never
    // touch it at the same time.
    worker->wait();
    delete worker;
    EXPECT_TRUE(fromWorker); // the queue lives on the main thread only
}

} // namespace
} // namespace mivra
