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

TEST(RepositoryRegistrationsTest, EachResolveBuildsANewRepositoryOverTheSharedDatabase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto provider = std::make_shared<AppDatabaseProvider>(folder.filePath(QStringLiteral("mivra.sqlite")), false);
    MivraContainer container;
    container.database().replace([provider] { return std::shared_ptr<DatabasePool>(provider, &provider->dbPool()); });

    const auto first = container.patientRepository().resolve();
    const auto second = container.patientRepository().resolve();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);

    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = QStringLiteral("Ana");
    patient.createdAt = QDateTime::currentDateTimeUtc();
    patient.updatedAt = patient.createdAt;
    first->save(patient);
    EXPECT_EQ(second->count(), 1);

    EXPECT_EQ(container.patientRepository().key(), QStringLiteral("patientRepository"));
    EXPECT_EQ(container.attachmentRepository().resolve()->countByPatientID(patient.id), 0);
    EXPECT_TRUE(container.actionItemRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.insuranceInvoiceRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.clinicalTimelineRepository().resolve()->fetchByPatientID(patient.id).isEmpty());
    EXPECT_TRUE(container.claimReportRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.customTimelineTemplateRepository().resolve()->fetchAll().isEmpty());
    EXPECT_TRUE(container.patientBatchWriter().resolve());
    EXPECT_EQ(container.patientBatchWriter().key(), QStringLiteral("patientBatchWriter"));
    EXPECT_EQ(container.customTimelineTemplateRepository().lifetime(), Lifetime::perResolve);
}

} // namespace
} // namespace mivra
