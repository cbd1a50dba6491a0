/*
 * Builds the shared sample practice and reads its patients, visits, notes, attachment and invoice
 * back through the repositories, comparing them with the copies the fixture keeps in memory. A
 * failure here means that tests resting on the same data start from a wrong state.
 */
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

// The practice the screen tests stand on reads back through the repositories as it was made.
TEST(FixturePracticeTest, ReadsBackThroughTheRepositories)
{
    const test::FixturePractice practice;

    const auto items = practice.patients().fetchListItems();
    // Stops the test on a wrong count, since the lines below index the list. They also fix its
    // order: José, Lucía, María.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].name, QStringLiteral("José Ángel Rodríguez"));
    EXPECT_EQ(items[1].name, QStringLiteral("Lucía Báez de la Cruz"));
    EXPECT_EQ(items[2].name, QStringLiteral("María José Peña Núñez"));
    EXPECT_FALSE(items[1].lastVisitDate.has_value()) << "Lucía has not been seen yet";

    const auto visits = practice.visits().fetchByPatientId(practice.maria.id);
    ASSERT_EQ(visits.size(), 3);
    // A set drops repeated days, so three entries mean three different local dates.
    QSet<QDate> days;
    for (const Visit &visit : visits)
        days.insert(visit.date.toLocalTime().date());
    EXPECT_EQ(days.size(), 3) << "visits on several days";
    // The list runs from newest to oldest, so its last entry is the earliest visit.
    const Visit first = practice.visitsNewestFirst.back();
    const auto stored = practice.visits().fetch(first.id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->richNotes, first.richNotes);
    EXPECT_TRUE(std::any_of(stored->richNotes.runs().begin(), stored->richNotes.runs().end(),
                            [](const RichTextRun &run) { return run.bold; }));

    // Comparing whole lists also rules out a second attachment on this visit.
    EXPECT_EQ(practice.attachments().fetchByVisitId(first.id), QList<VisitAttachment>{practice.photo});
    const auto invoice = practice.invoices().fetch(practice.invoice.id);
    ASSERT_TRUE(invoice.has_value());
    EXPECT_EQ(invoice->linkedVisitId, first.id);
    EXPECT_EQ(practice.maria.visitCount, 3);
}

} // namespace
} // namespace mivra
