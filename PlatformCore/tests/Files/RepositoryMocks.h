#pragma once

#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRevisionRepository.h"

#include <gmock/gmock.h>

namespace mivra {

// Each method here is marked override, so a signature changed in the interface stops the build
// until the mock follows. A pure virtual left without a MOCK_METHOD would make the class abstract
// and impossible to create.
class MockAttachmentRepository : public AttachmentRepository
{
public:
    MockAttachmentRepository();
    // gMock checks unmet expectations when the mock is destroyed, so a mock that is leaked or
    // outlives the test is not verified in time. The base destructor is virtual, so deleting
    // through an AttachmentRepository pointer gets here too.
    ~MockAttachmentRepository() override;

    MOCK_METHOD(void, save, (const VisitAttachment &), (override));
    MOCK_METHOD(QList<VisitAttachment>, fetchByVisitId, (const QUuid &), (const, override));
    MOCK_METHOD(QList<VisitAttachment>, fetchByPatientId, (const QUuid &), (const, override));
    // With no action set, gMock returns a default-constructed value: nullopt here, an empty list
    // from the QList fetches and 0 from the counts.
    MOCK_METHOD(std::optional<VisitAttachment>, fetch, (const QUuid &), (const, override));
    MOCK_METHOD(void, deleteAttachment, (const QUuid &), (override));
    MOCK_METHOD(void, deleteByVisitId, (const QUuid &), (override));
    MOCK_METHOD(qint64, countByVisitId, (const QUuid &), (const, override));
    MOCK_METHOD(qint64, countByPatientId, (const QUuid &), (const, override));
    MOCK_METHOD(QSet<QString>, allStoragePaths, (), (const, override));
    MOCK_METHOD(QList<VisitAttachment>, fetchAll, (), (const, override));
    MOCK_METHOD(TolerantFetch<VisitAttachment>, fetchAllTolerant, (), (const, override));
    MOCK_METHOD(AttachmentArchiveFetch, fetchForArchive, (), (const, override));
    MOCK_METHOD(QList<AttachmentWithContext>, fetchWithContext, (const std::optional<VisitAttachmentKind> &),
                (const, override));
    // The three QString arguments share a type, so matchers given in the wrong order still compile
    // and then fail to match, or match the wrong call.
    MOCK_METHOD(void, updateStoredFile, (const QUuid &, const QString &, const QString &, const QString &, qint64),
                (override));
    // The mock does not call the callbacks itself. A test that needs a value delivered has to set
    // an action that invokes the OnValue argument, or save it and call it later.
    MOCK_METHOD(RepositoryObservation, observeByVisitId,
                (const QUuid &, OnValue<QList<VisitAttachment>>, QObject *, OnEnd), (const, override));
    MOCK_METHOD(RepositoryObservation, observeByPatientId,
                (const QUuid &, OnValue<QList<VisitAttachment>>, QObject *, OnEnd), (const, override));
    MOCK_METHOD(void, storeFilePayload, (const QUuid &, const QString &), (override));
};

class MockVisitRepository : public VisitRepository
{
public:
    MockVisitRepository();
    ~MockVisitRepository() override;

    MOCK_METHOD(QList<Visit>, fetchByPatientId, (const QUuid &), (const, override));
    MOCK_METHOD(std::optional<Visit>, fetch, (const QUuid &), (const, override));
    MOCK_METHOD(void, save, (const Visit &, bool), (override));
    MOCK_METHOD(void, saveWithRevision, (const Visit &, const RevisionDecision &), (override));
    MOCK_METHOD(void, deleteVisit, (const QUuid &), (override));
    MOCK_METHOD(void, deleteWithDependants, (const QUuid &), (override));
    MOCK_METHOD(QList<Visit>, fetchAll, (), (const, override));
    MOCK_METHOD(TolerantFetch<Visit>, fetchAllTolerant, (), (const, override));
    // Shares its name with the lookup by QUuid, so an expectation must write out its arguments:
    // fetch(_) picks the lookup, fetch(_, _) this one, and a bare fetch is ambiguous.
    MOCK_METHOD(QList<Visit>, fetch, (qint64, qint64), (const, override));
    MOCK_METHOD(QList<Visit>, fetchByPatientIds, (const QList<QUuid> &), (const, override));
    // Separate from the one-argument overload: an expectation set on either does not see calls to
    // the other.
    MOCK_METHOD(QList<Visit>, fetchByPatientIds, (const QList<QUuid> &, qint64), (const, override));
    MOCK_METHOD(QList<VisitListItem>, fetchListItems, (qint64, qint64), (const, override));
    MOCK_METHOD(QList<VisitListItem>, fetchListItemsByPatientIds, (const QList<QUuid> &, qint64), (const, override));
    MOCK_METHOD(QList<VisitListItem>, fetchListItemsByDateIn, (const QDateTime &, const QDateTime &),
                (const, override));
    MOCK_METHOD(QList<VisitFeedItem>, fetchFeed,
                (const std::optional<QDateTime> &, qint64, const std::optional<QUuid> &), (const, override));
    MOCK_METHOD(QList<VisitDaySummary>, fetchDaySummaries, (const QList<QDateTime> &), (const, override));
    // The argument order differs from fetchFeed: here the optional QUuid comes before the qint64,
    // there after it. Matchers cannot be copied from one to the other unchanged.
    MOCK_METHOD(RepositoryObservation, observeFeed,
                (const std::optional<QDateTime> &, const std::optional<QUuid> &, qint64,
                 OnValue<QList<VisitFeedItem>>, QObject *, OnEnd),
                (const, override));
    // Delivers VisitClaimFacts, not the VisitDaySummary list that fetchDaySummaries returns, so an
    // action needs a different value for each.
    MOCK_METHOD(RepositoryObservation, observeDaySummaries,
                (const QList<QDateTime> &, OnValue<VisitClaimFacts>, QObject *, OnEnd), (const, override));
    MOCK_METHOD(RepositoryObservation, observe, (const QUuid &, OnValue<QList<Visit>>, QObject *, OnEnd),
                (const, override));
    MOCK_METHOD(qint64, count, (), (const, override));
    MOCK_METHOD(QList<Visit>, fetchByDateIn, (const QDateTime &, const QDateTime &), (const, override));
};

class MockVisitRevisionRepository : public VisitRevisionRepository
{
public:
    MockVisitRevisionRepository();
    ~MockVisitRevisionRepository() override;

    // Takes a plain std::function and no OnEnd, unlike the observe methods of the other mocks, so
    // an action written for those does not fit here.
    MOCK_METHOD(RepositoryObservation, observe, (const QUuid &, std::function<void(QList<VisitRevision>)>, QObject *),
                (const, override));
    MOCK_METHOD(void, save, (const VisitRevision &), (override));
    MOCK_METHOD(QList<VisitRevision>, fetchByVisitId, (const QUuid &), (const, override));
    MOCK_METHOD(QList<VisitRevision>, fetchAll, (), (const, override));
    MOCK_METHOD(TolerantFetch<VisitRevision>, fetchAllTolerant, (), (const, override));
    MOCK_METHOD(std::optional<VisitRevision>, fetch, (const QUuid &), (const, override));
    MOCK_METHOD(std::optional<VisitRevision>, fetchLatest, (const QUuid &), (const, override));
    MOCK_METHOD(void, deleteRevision, (const QUuid &), (override));
    MOCK_METHOD(void, deleteByVisitId, (const QUuid &), (override));
    MOCK_METHOD(qint64, count, (const QUuid &), (const, override));
    MOCK_METHOD(QList<QUuid>, visitIDsWithRevisions, (), (const, override));
    MOCK_METHOD(void, deleteByIds, (const QList<QUuid> &), (override));
};

class MockInsuranceInvoiceRepository : public InsuranceInvoiceRepository
{
public:
    MockInsuranceInvoiceRepository();
    ~MockInsuranceInvoiceRepository() override;

    MOCK_METHOD(void, save, (const InsuranceInvoice &, bool), (override));
    MOCK_METHOD(void, savePreservingFilePayload, (const InsuranceInvoice &), (override));
    // The mock does not forward between the save overloads or savePreservingFilePayload. A test
    // has to expect the exact one its code calls.
    MOCK_METHOD(void, save, (const InsuranceInvoice &, bool, bool), (override));
    // Without an action the callback is not run and nullopt comes back, so edits made inside it do
    // not happen. To exercise them, set an action that passes an InsuranceInvoice to the callback.
    MOCK_METHOD(std::optional<InsuranceInvoice>, modify, (const QUuid &, const std::function<bool(InsuranceInvoice &)> &),
                (override));
    MOCK_METHOD(InsuranceInvoice, saveGeneratedClaim,
                (const std::optional<QUuid> &, const QUuid &, const GeneratedClaimPreparation &), (override));
    MOCK_METHOD(std::optional<InsuranceInvoice>, fetch, (const QUuid &), (const, override));
    MOCK_METHOD(QList<InsuranceInvoice>, fetchAll, (), (const, override));
    MOCK_METHOD(TolerantFetch<InsuranceInvoice>, fetchAllTolerant, (), (const, override));
    MOCK_METHOD(RepositoryObservation, observeAll, (OnValue<QList<InsuranceInvoice>>, QObject *, OnEnd),
                (const, override));
    MOCK_METHOD(QList<InsuranceInvoice>, fetchByLinkedVisitId, (const QUuid &), (const, override));
    MOCK_METHOD(QList<InsuranceInvoice>, fetchByLinkedVisitIds, (const QList<QUuid> &), (const, override));
    MOCK_METHOD(RepositoryObservation, observeByLinkedVisitIds,
                (const QList<QUuid> &, OnValue<QList<InsuranceInvoice>>, QObject *, OnEnd), (const, override));
    MOCK_METHOD(QList<InsuranceInvoice>, fetchByLinkedPatientId, (const QUuid &), (const, override));
    MOCK_METHOD(void, deleteInvoice, (const QUuid &), (override));
    MOCK_METHOD(QSet<QString>, allStoragePaths, (), (const, override));
    // Returns false by default, even after storeFilePayload was called for the same id; a test
    // wanting true must set it.
    MOCK_METHOD(bool, hasFilePayload, (const QUuid &), (const, override));
    MOCK_METHOD(void, storeFilePayload, (const QUuid &, const QString &), (override));
};

} // namespace mivra

// The mocks' constructors, destructors and the NiceMock of each are compiled once, in
// RepositoryMocks.cpp: with their virtual functions written out in every test file that used them,
// those files took several times longer to compile than the rest.
extern template class ::testing::NiceMock<mivra::MockAttachmentRepository>;
// Each mock named here needs its matching instantiation in RepositoryMocks.cpp; without it, tests
// using that NiceMock can fail to link.
extern template class ::testing::NiceMock<mivra::MockVisitRepository>;
extern template class ::testing::NiceMock<mivra::MockVisitRevisionRepository>;
extern template class ::testing::NiceMock<mivra::MockInsuranceInvoiceRepository>;
