#include "Insurance/InsuranceHub.h"

#include "InvoiceReadingFixture.h"
#include "Repositories/ClaimReportRepositorySQLite.h"

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class InsuranceHubTest : public InvoiceReadingTest
{
protected:
    std::unique_ptr<InsuranceHub> makeHub()
    {
        InsuranceHub::Services services;
        services.invoices = invoices;
        services.reports = std::make_shared<ClaimReportRepositorySQLite>(pool);
        return std::make_unique<InsuranceHub>(std::move(services));
    }
};

TEST_F(InsuranceHubTest, ANewHubShowsTheDesk)
{
    auto hub = makeHub();
    EXPECT_EQ(hub->destination(), QStringLiteral("desk"));
}

} // namespace
} // namespace mivra::test
