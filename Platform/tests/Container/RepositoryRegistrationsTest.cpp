/*
 * Checks that a container builds a new repository on each resolve while all of them work over one
 * database provider. The provider registration is replaced first, so the resolves that follow run
 * against a file in a temporary folder. A patient saved through one repository must then be
 * visible through others, and a counter in the replaced factory shows how often a provider was
 * built.
 */
#include "Container/MivraContainer.h"
#include "Database/AppDatabaseProvider.h"
#include "Repositories/ActionItemRepository.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/ClaimReportRepository.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/CustomTimelineTemplateRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientBatchWriter.h"
#include "Repositories/PatientRepository.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace mivra {
namespace {

TEST(RepositoryRegistrationsTest, EachResolveBuildsANewRepositoryOverTheOneDatabase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MivraContainer container;
    // Every provider built opens a database file of its own, so repositories share data only
    // when the container hands them the one shared database.
    int providers = 0;
    // The counter goes into the file name, so a second build would open mivra-2.sqlite, an empty
    // database where the patient is missing.
    container.databaseProvider().replace([&folder, &providers] {
        const QString path = folder.filePath(QStringLiteral("mivra-%1.sqlite").arg(++providers));
        return std::make_shared<AppDatabaseProvider>(path, false);
    });
    const auto first = container.patientRepository().resolve();
    const auto second = container.patientRepository().resolve();
    // Both pointers stay held, so unequal addresses prove two objects and not one address used
    // again.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);

    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = QStringLiteral("Ana");
    patient.createdAt = QDateTime::currentDateTimeUtc();
    patient.updatedAt = patient.createdAt;
    first->save(patient);
    EXPECT_EQ(second->count(), 1) << "two resolves write and read one database";
    ASSERT_TRUE(container.patientRepository().resolve()->fetch(patient.id));

    // Every repository is built over that same migrated database.
    EXPECT_EQ(container.attachmentRepository().resolve()->countByPatientId(patient.id), 0);
    EXPECT_TRUE(container.actionItemRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.insuranceInvoiceRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.clinicalTimelineRepository().resolve()->fetchByPatientId(patient.id).isEmpty());
    EXPECT_TRUE(container.claimReportRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.customTimelineTemplateRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.patientBatchWriter().resolve());
    // Checked last, so that it covers the resolves of all the repository kinds above.
    EXPECT_EQ(providers, 1);
}

} // namespace
} // namespace mivra
