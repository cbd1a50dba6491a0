#pragma once

#include "InvoiceReadingFixture.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/ProviderProfileRepository.h"
#include "UIKit/Theme.h"

#include <atomic>
#include <memory>
#include <ostream>

namespace mivra::test {

// A screen's language and appearance, with the suffix of its screenshots and case names.
struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

inline void PrintTo(const Scheme &scheme, std::ostream *os)
{
    *os << scheme.suffix;
}

// The invoice-reading fixture with the claim reports and helpers that store claims.
class InsuranceTest : public InvoiceReadingTest
{
protected:
    std::shared_ptr<ClaimReportRepositorySQLite> reports;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        reports = std::make_shared<ClaimReportRepositorySQLite>(pool);
    }

    // A processed, claim-ready invoice of the fixture's visit, served on the day of September 2026.
    InsuranceInvoice addClaim(std::optional<double> amount, int day, const QString &insurer = QStringLiteral("Humano"),
                              InsuranceInvoiceStatus status = InsuranceInvoiceStatus::processed)
    {
        InsuranceInvoice invoice = makeInvoice(patient.id, visit.id, at(day));
        invoice.insurer = insurer;
        invoice.amountClaimed = amount;
        invoice.status = status;
        invoices->save(invoice, false);
        return invoice;
    }
};

// A provider profile read that the test releases when it wants the answer to arrive.
class SlowProfiles : public ProviderProfileRepository
{
public:
    std::optional<ProviderProfile> profile;
    std::atomic<bool> release{true};

    std::optional<ProviderProfile> fetch() const override
    {
        while (!release)
            QThread::msleep(5);
        return profile;
    }
    void save(const ProviderProfile &, bool) override {}
    RepositoryObservation observe(std::function<void(std::optional<ProviderProfile>)>, QObject *,
                                  std::function<void()>) const override
    {
        return {};
    }
};

} // namespace mivra::test
