/*
 * Holds the one object-code copy of the repository mocks that the test files link against, so it
 * has to be part of each test binary using them.
 */
#include "RepositoryMocks.h"

namespace mivra {

MockAttachmentRepository::MockAttachmentRepository() = default;
MockAttachmentRepository::~MockAttachmentRepository() = default;

MockVisitRepository::MockVisitRepository() = default;
MockVisitRepository::~MockVisitRepository() = default;

MockVisitRevisionRepository::MockVisitRevisionRepository() = default;
MockVisitRevisionRepository::~MockVisitRevisionRepository() = default;

MockInsuranceInvoiceRepository::MockInsuranceInvoiceRepository() = default;
MockInsuranceInvoiceRepository::~MockInsuranceInvoiceRepository() = default;

} // namespace mivra

// An explicit instantiation must stand in a namespace enclosing its template, so these come after
// mivra closes.
template class testing::NiceMock<mivra::MockAttachmentRepository>;
template class testing::NiceMock<mivra::MockVisitRepository>;
template class testing::NiceMock<mivra::MockVisitRevisionRepository>;
template class testing::NiceMock<mivra::MockInsuranceInvoiceRepository>;
