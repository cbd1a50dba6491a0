/*
 * Pins when a provider profile counts as complete, how its accepted insurers are listed, and what
 * its equality takes into account. The profiles come from namedProfile, which sets the two names
 * that completeness depends on and leaves the insurer data and signature untouched.
 */
#include "Domain/ProviderProfile.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

ProviderProfile namedProfile(const QString &doctorName, const QString &providerName)
{
    ProviderProfile profile;
    profile.id = QUuid::fromString(QStringLiteral("5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9"));
    profile.doctorName = doctorName;
    profile.healthProviderName = providerName;
    profile.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return profile;
}

} // namespace

TEST(ProviderProfile, IsCompleteWithBothNamesWhateverElseIsMissing)
{
    const QString clinic = QStringLiteral("Centro Médico Real");
    EXPECT_TRUE(namedProfile(QStringLiteral("Dra. Pérez"), clinic).isComplete());
    // Blanks around a name do no harm as long as something else remains; a single letter is
    // enough.
    EXPECT_TRUE(namedProfile(QStringLiteral(" Dra. Pérez\n"), QStringLiteral("\tC")).isComplete());
    // Tabs, line breaks and the Unicode paragraph separator U+2029 count as blank, just like a
    // null string. Each is tried in both names, since one blank name is enough to make the profile
    // incomplete.
    for (const QString &blank : {QString(), QStringLiteral(" \t "), QStringLiteral("\n"), QStringLiteral("\u2029")}) {
        EXPECT_FALSE(namedProfile(blank, clinic).isComplete()) << blank.toStdString();
        EXPECT_FALSE(namedProfile(QStringLiteral("Dra. Pérez"), blank).isComplete()) << blank.toStdString();
    }
}

TEST(ProviderProfile, ListsAcceptedInsurersOnceInCatalogueOrder)
{
    ProviderProfile profile = namedProfile({}, {});
    EXPECT_TRUE(profile.acceptedInsurersInCatalogueOrder().isEmpty());
    profile.acceptedInsurers = {Insurer::senasa, Insurer::arsAps, Insurer::senasa};
    EXPECT_EQ(profile.acceptedInsurersInCatalogueOrder(), (QList<Insurer>{Insurer::arsAps, Insurer::senasa}));
}

TEST(ProviderProfile, ComparesTheListInOrderAndTheMapsByContent)
{
    ProviderProfile a = namedProfile(QStringLiteral("Dra. Pérez"), QStringLiteral("CMR"));
    ProviderProfile b = a;
    a.insurerProviderCodes.insert(Insurer::arsCmd, QStringLiteral("P-1"));
    a.insurerProviderCodes.insert(Insurer::senasa, QStringLiteral("P-2"));
    b.insurerProviderCodes.insert(Insurer::senasa, QStringLiteral("P-2"));
    b.insurerProviderCodes.insert(Insurer::arsCmd, QStringLiteral("P-1"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 8), qHash(b, 8));

    // The same insurers in another order make the profiles unequal, unlike the code maps above,
    // where insertion order is ignored.
    a.acceptedInsurers = {Insurer::arsCmd, Insurer::senasa};
    b.acceptedInsurers = {Insurer::senasa, Insurer::arsCmd};
    EXPECT_NE(a, b);

    // Levels the differing lists first; otherwise the next inequality would hold whatever the
    // signature did.
    b = a;
    b.signatureImageData = QByteArray();
    EXPECT_NE(a, b); // an empty image is not an absent one
    b = a;
    b.updatedAt = a.updatedAt.addSecs(1);
    EXPECT_NE(a, b);
}
