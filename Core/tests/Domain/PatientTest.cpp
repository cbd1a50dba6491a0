/*
 * Pins how a patient's age is counted and which differences make two patients or list items
 * unequal. Moments are built in one fixed time zone and the same zone is given to the Calendar, so
 * the results do not depend on the machine's own zone.
 */
#include "WallClock.h"
#include "Domain/Patient.h"
#include "Domain/PatientListItem.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

QDateTime local(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), test::santoDomingoZone);
}

// The id is random, so two calls never give equal patients; the equality tests copy one patient
// instead of calling this twice.
Patient makePatient()
{
    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = QStringLiteral("Ramón Núñez");
    patient.createdAt = local(2024, 1, 1);
    patient.updatedAt = patient.createdAt;
    patient.birthDate = local(2000, 5, 10);
    patient.mobile = QStringLiteral("809-555-0101");
    return patient;
}

struct AgeCase {
    QDateTime at;
    std::optional<qint64> years;
};

class PatientAge : public ::testing::TestWithParam<AgeCase> {};

TEST_P(PatientAge, CountsAnniversariesReached)
{
    EXPECT_EQ(makePatient().age(GetParam().at, Calendar(test::santoDomingoZone)), GetParam().years);
}

// The birth moment is 10 May 2000 at 00:00. One hour before the 2024 anniversary the age is still
// 23, at midnight it becomes 24, and at birth it is 0. Any moment before birth gives nullopt, even
// one less than a year earlier, where 0 would be a tempting answer.
INSTANTIATE_TEST_SUITE_P(Moments, PatientAge,
                         ::testing::Values(AgeCase{local(2024, 5, 9, 23), 23},
                                           AgeCase{local(2024, 5, 10), 24},
                                           AgeCase{local(2000, 5, 10), 0},
                                           AgeCase{local(2000, 1, 1), std::nullopt},
                                           AgeCase{local(1998, 1, 1), std::nullopt}));

TEST(Patient, HasNoAgeWithoutBirthDate)
{
    Patient patient = makePatient();
    patient.birthDate.reset();
    EXPECT_EQ(patient.age(local(2024, 5, 10), Calendar(test::santoDomingoZone)), std::nullopt);
}

TEST(Patient, EveryFieldTakesPartInEquality)
{
    const Patient patient = makePatient();
    Patient remembered = patient;
    remembered.insuranceDefaults.insert(QStringLiteral("plan"), QStringLiteral("Básico"));
    EXPECT_NE(remembered, patient);

    Patient city = patient;
    city.city = QStringLiteral("Santiago");
    EXPECT_NE(city, patient);

    // The order in which remembered values were added does not matter.
    Patient first = patient;
    first.insuranceDefaults.insert(QStringLiteral("plan"), QStringLiteral("A"));
    first.insuranceDefaults.insert(QStringLiteral("regime"), QStringLiteral("B"));
    Patient second = patient;
    second.insuranceDefaults.insert(QStringLiteral("regime"), QStringLiteral("B"));
    second.insuranceDefaults.insert(QStringLiteral("plan"), QStringLiteral("A"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
    // first and second are equal and collapse into one element; with the unchanged patient that
    // makes 2.
    EXPECT_EQ(QSet<Patient>({first, second, patient}).size(), 2);
}

TEST(PatientListItem, EveryFieldTakesPartInEquality)
{
    const PatientListItem item{QUuid::createUuid(), QStringLiteral("Ana"), local(2024, 3, 7),
                               VisitType::consultation, QStringLiteral("809-555-0101"),
                               Insurer::humano};
    PatientListItem other = item;
    other.mobile = QStringLiteral("829-555-0101");
    EXPECT_NE(other, item);
    // The repeated item is dropped, while the one differing only in its mobile number is kept.
    EXPECT_EQ(QSet<PatientListItem>({item, other, item}).size(), 2);
}

} // namespace
