// The doctor's profile as onboarding leaves it, for the roads that make claims: the practice, and
// Humano and SeNaSa among the insurers taken, with SeNaSa's practice and doctor codes.
#pragma once

#include "RoadHarness.h"

#include "Domain/ProviderProfile.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"

#include <QUuid>

namespace mivra::test {

inline void addProviderProfile(Road &road)
{
    ProviderProfile profile;
    profile.id = QUuid::createUuid();
    profile.doctorName = QStringLiteral("Dra. Carmen Almonte");
    profile.specialty = QStringLiteral("Medicina general");
    profile.identificationNumber = QStringLiteral("001-1234567-8");
    profile.taxRegistryId = QStringLiteral("1-31-45678-9");
    profile.healthProviderName = QStringLiteral("Centro Médico Almonte");
    profile.clinicPhone = QStringLiteral("809-555-0101");
    profile.acceptedInsurers = {Insurer::humano, Insurer::senasa};
    profile.insurerProviderCodes = {{Insurer::senasa, QStringLiteral("PSS-44120")}};
    profile.insurerDoctorCodes = {{Insurer::senasa, QStringLiteral("MED-9031")}};
    ProviderProfileRepositorySQLite(road.practice().pool()).save(profile, true);
}

} // namespace mivra::test
