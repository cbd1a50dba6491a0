/*
 * Drives a profile form model against an in-memory repository and a clock that the tests move by
 * hand. A typical test loads a profile, edits it through the model, calls pass() until the save is
 * due, waits for the repository to record it and reads it back. Loads and saves finish
 * asynchronously, so outcomes are polled for. Model and assertions share one repository, whose
 * switches make a read or save fail or take longer.
 */
#include "Profile/ProfileFormModel.h"

#include "FakeProfileRepository.h"
#include "ManualClock.h"
#include "Waiting.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mivra {
namespace {

// The tests rely on details here: the two spaces inside the doctor's name, and humano being
// accepted without a doctor code.
ProviderProfile storedProfile()
{
    ProviderProfile profile = ProfileFormModel::blankProfile(QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    profile.doctorName = QStringLiteral("Dra. María  Peña Núñez");
    profile.specialty = QStringLiteral("Pediatría");
    profile.medicalLicenseNumber = QStringLiteral("Exq. 4471");
    profile.fiscalReceiptNumber = QStringLiteral("B0100000042");
    profile.fiscalReceiptSequence = 42;
    profile.acceptedInsurers = {Insurer::senasa, Insurer::humano};
    profile.insurerDoctorCodes = {{Insurer::senasa, QStringLiteral("S-77")}};
    profile.visitTypePrices = {{VisitType::consultation, QStringLiteral("1500")}};
    return profile;
}

class ProfileFormModelTest : public ::testing::Test
{
protected:
    // Shared with the model, so a test can change the stored profile or switch on a failure while
    // the model is in use. The model comes last because it is built from the two members above it.
    std::shared_ptr<test::FakeProfileRepository> repository = std::make_shared<test::FakeProfileRepository>();
    test::ManualClock clock;
    ProfileFormModel model{repository, clock.clock()};

    // With std::nullopt the repository is left as it is. A failed ASSERT leaves only this helper;
    // the calling test carries on.
    void loadStored(const std::optional<ProviderProfile> &stored = storedProfile())
    {
        if (stored)
            repository->store(*stored);
        model.load();
        ASSERT_TRUE(test::waitUntil([this] { return model.isLoaded(); }));
    }

    // Moves the clock and lets the model look whether its save is due.
    void pass(std::chrono::milliseconds time)
    {
        // The clock must move first, because saveIfDue() judges by the time it finds. No real time
        // passes.
        clock.advance(time);
        model.saveIfDue();
    }

    bool waitForSaves(int count)
    {
        // The repository records a save before the model can learn that it succeeded, so both are
        // awaited. The count is a lower limit: a test that forbids extra saves compares the size
        // itself.
        return test::waitUntil([&] { return repository->saves().size() >= count && !model.hasUnsavedChanges(); });
    }
};

// The second edit, at 200 ms, restarts the pause. At 699 ms the first edit is overdue but the last
// is only 499 ms old, so nothing may be stored; one millisecond more makes the save due, with the
// second specialty.
TEST_F(ProfileFormModelTest, EditsHalfASecondApartOrLessGiveOneSaveOfTheLast)
{
    loadStored();
    ProviderProfile first = model.profile();
    first.specialty = QStringLiteral("Pediatr");
    model.scheduleSave(first);
    pass(200ms);
    ProviderProfile second = model.profile();
    second.specialty = QStringLiteral("Pediatría general");
    model.scheduleSave(second);

    pass(499ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(repository->saves().isEmpty()) << "saved before the pause after the last edit";
    pass(1ms);
    ASSERT_TRUE(waitForSaves(1));
    ASSERT_EQ(repository->saves().size(), 1);
    EXPECT_EQ(repository->saves().first().specialty, QStringLiteral("Pediatría general"));
}

// Before the read the model holds none of the stored data, so saving an edit then would put blank
// fields over the stored ones. Both the whole-profile call and the single setter are tried.
TEST_F(ProfileFormModelTest, AHandBackBeforeTheReadIsDropped)
{
    repository->store(storedProfile());
    ProviderProfile early = model.profile();
    early.specialty = QStringLiteral("typed too early");
    model.scheduleSave(early);
    model.setSpecialty(QStringLiteral("typed too early"));
    EXPECT_NE(model.profile().specialty, QStringLiteral("typed too early"));

    model.load();
    ASSERT_TRUE(test::waitUntil([this] { return model.isLoaded(); }));
    pass(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(repository->saves().isEmpty());
    EXPECT_EQ(model.specialty(), QStringLiteral("Pediatría"));
}

// Without a dot, Dra is read as a first name and the honorific becomes Dr., so composing the name
// again would change the stored text. Filling the fields must therefore not count as an edit.
TEST_F(ProfileFormModelTest, LoadingFillsTheFieldsWithoutWritingAnything)
{
    ProviderProfile untitled = storedProfile();
    untitled.doctorName = QStringLiteral("Dra María Peña");
    loadStored(untitled);
    pass(2s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(repository->saves().isEmpty());
    EXPECT_EQ(repository->stored()->doctorName, QStringLiteral("Dra María Peña"));
    EXPECT_FALSE(model.hasUnsavedChanges());
}

// The second load() has to show the stored specialty, not the Cardiología typed while the form was
// unloaded.
TEST_F(ProfileFormModelTest, AFailedReadStaysUnloadedShowsWhyAndDropsEdits)
{
    repository->store(storedProfile());
    repository->failFetch = true;
    model.load();
    ASSERT_TRUE(test::waitUntil([this] { return !model.loadError().isEmpty(); }));
    EXPECT_FALSE(model.isLoaded());
    model.setSpecialty(QStringLiteral("Cardiología"));
    pass(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(repository->saves().isEmpty());

    repository->failFetch = false;
    model.load();
    ASSERT_TRUE(test::waitUntil([this] { return model.isLoaded(); }));
    EXPECT_TRUE(model.loadError().isEmpty());
    EXPECT_EQ(model.specialty(), QStringLiteral("Pediatría"));
}

// The fake throws before it records, so the single save counted at the end is the retry. The clock
// does not move again for it.
TEST_F(ProfileFormModelTest, AFailedSaveStaysUnsavedWithItsErrorUntilARetrySucceeds)
{
    loadStored();
    repository->failSave = true;
    model.setTaxRegistryId(QStringLiteral("1-31-00000-1"));
    pass(500ms);
    ASSERT_TRUE(test::waitUntil([this] { return !model.saveError().isEmpty(); }));
    EXPECT_TRUE(model.hasUnsavedChanges());

    repository->failSave = false;
    model.retrySave();
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_TRUE(model.saveError().isEmpty());
    EXPECT_EQ(repository->stored()->taxRegistryId, QStringLiteral("1-31-00000-1"));
}

// The wizard sheet closes after a save of the page failed: the page reads the profile the wizard
// wrote and keeps its own edit on top, stored again, with no stale error left.
TEST_F(ProfileFormModelTest, ReadingAgainAfterAFailedSaveKeepsTheEditOnWhatIsRead)
{
    loadStored();
    repository->failSave = true;
    model.setTaxRegistryId(QStringLiteral("1-31-00000-1"));
    model.setFirstName(QStringLiteral("Ana"));
    pass(500ms);
    ASSERT_TRUE(test::waitUntil([this] { return !model.saveError().isEmpty(); }));

    // This version lacks the page's two edits and has another specialty, so the merge must go
    // field by field: tax id and first name from the page, specialty from the repository.
    ProviderProfile byTheWizard = storedProfile();
    byTheWizard.specialty = QStringLiteral("Cardiología");
    repository->store(byTheWizard);
    repository->failSave = false;
    model.reload();
    ASSERT_TRUE(test::waitUntil([this] { return model.isLoaded(); }));
    EXPECT_TRUE(model.saveError().isEmpty()) << "an error whose Retry has nothing to store";
    EXPECT_EQ(model.taxRegistryId(), QStringLiteral("1-31-00000-1"));
    EXPECT_EQ(model.firstName(), QStringLiteral("Ana"));
    EXPECT_EQ(model.specialty(), QStringLiteral("Cardiología"));

    pass(500ms);
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(repository->stored()->taxRegistryId, QStringLiteral("1-31-00000-1"));
    EXPECT_EQ(repository->stored()->doctorName, QStringLiteral("Dra. Ana Peña Núñez"));
    EXPECT_EQ(repository->stored()->specialty, QStringLiteral("Cardiología"));
}

TEST_F(ProfileFormModelTest, AnEditWaitingWhenThePageClosesIsStoredBeforeTheProcessEnds)
{
    repository->store(storedProfile());
    auto page = std::make_unique<ProfileFormModel>(repository, clock.clock());
    page->load();
    ASSERT_TRUE(test::waitUntil([&] { return page->isLoaded(); }));
    // Slows the write that closing the page sets off. Without waitForProfileWrites() the checks
    // could run before the repository has the profile. The test uses its own page because the
    // fixture's model lives until the test ends.
    repository->saveDelayMs = 300;
    page->setSpecialty(QStringLiteral("Cardiología"));
    page.reset(); // the window closes within the pause
    waitForProfileWrites();
    ASSERT_EQ(repository->saves().size(), 1);
    EXPECT_EQ(repository->stored()->specialty, QStringLiteral("Cardiología"));
}

// The three edits fall within one pause, so each must build on the profile the previous one left.
// The receipt sequence and licence number, touched by no setter, must come through unchanged.
TEST_F(ProfileFormModelTest, EachSectionsEditKeepsTheOtherSectionsFields)
{
    loadStored();
    model.setSignatureData(QByteArray("signature png"));
    model.setFirstName(QStringLiteral("Ana"));
    model.setDoctorCode(QStringLiteral("humano"), QStringLiteral("H-1"));
    pass(500ms);
    ASSERT_TRUE(waitForSaves(1));
    const ProviderProfile saved = *repository->stored();
    EXPECT_EQ(saved.doctorName, QStringLiteral("Dra. Ana Peña Núñez"));
    EXPECT_EQ(saved.signatureImageData, QByteArray("signature png"));
    EXPECT_EQ(saved.insurerDoctorCodes.value(Insurer::humano), QStringLiteral("H-1"));
    EXPECT_EQ(saved.fiscalReceiptSequence, 42);
    EXPECT_EQ(saved.medicalLicenseNumber, QStringLiteral("Exq. 4471"));
}

struct NameCase {
    const char *stored;
    const char *honorific;
    const char *firstName;
    const char *lastName;
    const char *editedFirstName; // typed into the first-name field
    const char *composed;        // the doctor name saved after that edit
};

// The fixture already derives from ::testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ProfileFormNames : public ProfileFormModelTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(ProfileFormNames, SplitsTheStoredNameAndComposesItAfterAnEdit)
{
    const NameCase &name = GetParam();
    ProviderProfile stored = storedProfile();
    stored.doctorName = QString::fromUtf8(name.stored);
    loadStored(stored);
    EXPECT_EQ(model.honorific(), QString::fromUtf8(name.honorific));
    EXPECT_EQ(model.firstName(), QString::fromUtf8(name.firstName));
    EXPECT_EQ(model.lastName(), QString::fromUtf8(name.lastName));

    model.setFirstName(QString::fromUtf8(name.editedFirstName));
    pass(500ms);
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(repository->stored()->doctorName, QString::fromUtf8(name.composed));
}

// Dr. or Dra. counts as an honorific only with its dot, in upper or lower case; otherwise Dr. is
// assumed and the text stays in the name, as for Drake Ramos. The first word is the first name and
// the rest the last name. An extra space survives that split but not the composing: " de la Cruz"
// ends up in "Dr. Josué de la Cruz".
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileFormNames,
    ::testing::Values(NameCase{"Dra. María Peña", "Dra.", "María", "Peña", "Mariela", "Dra. Mariela Peña"},
                      NameCase{"DRA. ana gómez", "Dra.", "ana", "gómez", "Ana", "Dra. Ana gómez"},
                      NameCase{"dr. Luis", "Dr.", "Luis", "", " Luis ", "Dr. Luis"},
                      NameCase{"Dra María Peña", "Dr.", "Dra", "María Peña", "Ana", "Dr. Ana María Peña"},
                      NameCase{"Drake Ramos", "Dr.", "Drake", "Ramos", "Drako", "Dr. Drako Ramos"},
                      NameCase{"Dr.  José  de la Cruz", "Dr.", "José", " de la Cruz", "Josué", "Dr. Josué de la Cruz"},
                      NameCase{"Dra.", "Dra.", "", "", "Ana", "Dra. Ana"}));

TEST_F(ProfileFormModelTest, InsurersAreAddedInCatalogueOrderAndDroppingOneKeepsItsCode)
{
    QAbstractItemModelTester acceptedTester(model.acceptedInsurers());
    QAbstractItemModelTester suggestedTester(model.suggestedInsurers());
    loadStored();
    model.setInsurerSearch(QStringLiteral("  ars "));
    for (const InsurerListModel::Row &row : model.suggestedInsurers()->rows())
        EXPECT_TRUE(displayName(row.insurer).contains(QStringLiteral("ARS"), Qt::CaseInsensitive));
    EXPECT_FALSE(model.suggestedInsurers()->rows().isEmpty());

    // Added last yet saved before humano, because the list follows the catalogue and not the order
    // of clicks. Removing senasa takes it off the accepted list only; its code S-77 stays in the
    // profile.
    model.addInsurer(QStringLiteral("arsAbelGonzalez"));
    EXPECT_TRUE(model.insurerSearch().isEmpty());
    model.removeInsurer(QStringLiteral("senasa"));
    pass(500ms);
    ASSERT_TRUE(waitForSaves(1));
    const ProviderProfile saved = *repository->stored();
    EXPECT_EQ(saved.acceptedInsurers, (QList<Insurer>{Insurer::arsAbelGonzalez, Insurer::humano}));
    EXPECT_EQ(saved.insurerDoctorCodes.value(Insurer::senasa), QStringLiteral("S-77"));

    model.setInsurerSearch(QStringLiteral("gonzalez"));
    // Once dropped, the insurer is a suggestion again, so only the missing accent can keep the
    // result empty. With González the same insurer appears.
    model.removeInsurer(QStringLiteral("arsAbelGonzalez"));
    EXPECT_TRUE(model.suggestedInsurers()->rows().isEmpty()) << "an unaccented search found an accented name";
    model.setInsurerSearch(QString::fromUtf8("González"));
    EXPECT_EQ(model.suggestedInsurers()->rows().size(), 1);

    // The search for González is still set here, yet every insurer is accepted, not just the one
    // it matches.
    model.addAllInsurers();
    EXPECT_TRUE(model.allInsurersAccepted());
    EXPECT_TRUE(model.suggestedInsurers()->rows().isEmpty());
}

// Only an empty text removes an entry. Two blanks are not empty, so humano keeps them as its code.
TEST_F(ProfileFormModelTest, EmptyCodesAndPricesAreRemovedAndOthersKeptAsTyped)
{
    loadStored();
    model.setDoctorCode(QStringLiteral("senasa"), QString());
    model.setDoctorCode(QStringLiteral("humano"), QStringLiteral("  "));
    model.setConsultationPrice(QString());
    pass(500ms);
    ASSERT_TRUE(waitForSaves(1));
    const ProviderProfile saved = *repository->stored();
    EXPECT_FALSE(saved.insurerDoctorCodes.contains(Insurer::senasa));
    EXPECT_EQ(saved.insurerDoctorCodes.value(Insurer::humano), QStringLiteral("  "));
    EXPECT_FALSE(saved.visitTypePrices.contains(VisitType::consultation));
}

} // namespace
} // namespace mivra
