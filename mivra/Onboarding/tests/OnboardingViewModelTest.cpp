/*
 * Runs the onboarding wizard's view model against a fake profile repository and a manual clock,
 * through the same setters, navigation and finish calls a screen would use. Most cases seed the
 * repository, load the wizard, change fields and then read back what was saved; flags on the
 * repository make reads or saves fail. Reads, saves and example drawing finish asynchronously, so
 * a test has to wait for their result before it checks it. The closing cases use a scripted
 * invoice account store and call the example renderer directly.
 */
#include "Onboarding/OnboardingViewModel.h"

#include "FakeProfileRepository.h"
#include "InvoiceReading/InvoiceAccountState.h"
#include "ManualClock.h"
#include "Profile/ProfileFormModel.h"
#include "Waiting.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace mivra {
namespace {

// GoogleTest builds a new fixture object for each test, so no typed value or stored profile
// carries over. The wizard is declared last because members are initialised in order and it takes
// both the repository and the clock.
class OnboardingViewModelTest : public ::testing::Test
{
protected:
    // Shared with the wizard, so a test can seed it, switch failures on and off in mid-test and
    // inspect the saves through the same object.
    std::shared_ptr<test::FakeProfileRepository> repository = std::make_shared<test::FakeProfileRepository>();
    test::ManualClock clock;
    OnboardingViewModel wizard{repository, clock.clock()};

    // Starts the read and waits until it has ended. A failed read counts as loaded too, so tests
    // that set failFetch can call this and then look at loadError.
    void load()
    {
        wizard.load();
        ASSERT_TRUE(test::waitUntil([this] { return wizard.isLoaded(); }));
    }

    // True only if saving ended and finished was emitted exactly once by then. The spy is local
    // and attached before finish(), so an emission from an earlier skip() is not counted.
    bool finishAndWait()
    {
        QSignalSpy finished(&wizard, &OnboardingViewModel::finished);
        wizard.finish();
        return test::waitUntil([&] { return !wizard.isSaving(); }) && finished.count() == 1;
    }

    // A profile mixing fields the tests edit with receipt, provider code and price fields they
    // expect to come back untouched. The honorific is stored in capitals to show that loading
    // normalises it.
    static ProviderProfile storedProfile()
    {
        ProviderProfile profile = ProfileFormModel::blankProfile(QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        profile.doctorName = QStringLiteral("DRA. Ana Gómez");
        profile.fiscalReceiptNumber = QStringLiteral("B0100000042");
        profile.fiscalReceiptSequence = 42;
        profile.insurerProviderCodes = {{Insurer::humano, QStringLiteral("P-9")}};
        profile.visitTypePrices = {{VisitType::consultation, QStringLiteral("1500")}};
        profile.acceptedInsurers = {Insurer::humano};
        return profile;
    }
};

// One key press: the step it starts from, the key, whether a text field has the focus, the
// expected return value and the expected step afterwards. The last two are separate because a key
// can be handled without moving the wizard.
struct KeyCase {
    int startStep;
    int key;
    bool editingText;
    bool handled;
    int endStep;
};

// Joins the fixture with a KeyCase parameter, so every case starts with its own wizard at step 0.
class WizardArrowKeys : public OnboardingViewModelTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(WizardArrowKeys, MoveOneStepWithinTheEndsUnlessATextIsEdited)
{
    const KeyCase &key = GetParam();
    // The start step is reached by walking forward from 0. The assertion after the loop stops the
    // case if the walk ended elsewhere, since the key would then be tried on the wrong step.
    for (int i = 0; i < key.startStep; ++i)
        wizard.goForward();
    ASSERT_EQ(wizard.step(), key.startStep);
    EXPECT_EQ(wizard.handleArrowKey(key.key, key.editingText), key.handled);
    EXPECT_EQ(wizard.step(), key.endStep);
}

// At either end the key is handled but the step stays: Left at 0 gives 0 and Right at 13 gives 13.
// During text editing both arrows return false and leave step 5 alone, so the key is still free
// for the text field. Up is not handled at all.
INSTANTIATE_TEST_SUITE_P(Keys, WizardArrowKeys,
                         ::testing::Values(KeyCase{0, Qt::Key_Left, false, true, 0},
                                           KeyCase{0, Qt::Key_Right, false, true, 1},
                                           KeyCase{5, Qt::Key_Left, false, true, 4},
                                           KeyCase{5, Qt::Key_Right, true, false, 5},
                                           KeyCase{5, Qt::Key_Left, true, false, 5},
                                           KeyCase{13, Qt::Key_Right, false, true, 13},
                                           KeyCase{3, Qt::Key_Up, false, false, 3}));

// Steps run from 0 to 13. Twenty forward calls are seven more than the thirteen needed, so the
// surplus ones show that the step is held at the end, as the first goBack shows for the start.
TEST_F(OnboardingViewModelTest, NavigationStaysWithinTheStepsAndTheLastOneFinishes)
{
    wizard.goBack();
    EXPECT_EQ(wizard.step(), 0);
    for (int i = 0; i < 20; ++i)
        wizard.goForward();
    EXPECT_EQ(wizard.step(), 13);
    EXPECT_TRUE(wizard.isLastStep());
    // Attached after the forward calls, so the count below covers the arrow key alone.
    QSignalSpy finished(&wizard, &OnboardingViewModel::finished);
    EXPECT_TRUE(wizard.handleArrowKey(Qt::Key_Right, false));
    EXPECT_EQ(finished.count(), 0) << "the right arrow never finishes";
}

// Edits a loaded profile and checks three things in what is saved: typed values, the order of
// insurers, and fields no setter touched.
TEST_F(OnboardingViewModelTest, FinishStoresTheFieldsOnTheStoredProfileWithInsurersInCatalogueOrder)
{
    repository->store(storedProfile());
    load();
    // The stored "DRA. Ana Gómez" is split into honorific, first name and last name, and the
    // honorific comes back in its normal spelling.
    EXPECT_EQ(wizard.honorific(), QStringLiteral("Dra."));
    EXPECT_FALSE(wizard.isEdited()) << "loading is no edit";
    wizard.setFirstName(QStringLiteral("  Ana María "));
    wizard.setSpecialty(QStringLiteral(" Pediatría "));
    // Picked in the reverse of the expected order, with humano already accepted from the stored
    // profile. Saving in order of picking would give humano, senasa, arsAbelGonzalez and fail the
    // check below.
    wizard.toggleInsurer(QStringLiteral("senasa"));
    wizard.toggleInsurer(QStringLiteral("arsAbelGonzalez"));
    wizard.setDoctorCode(QStringLiteral("senasa"), QStringLiteral(" S-1 "));
    ASSERT_TRUE(finishAndWait());

    const ProviderProfile saved = *repository->stored();
    // Blanks around the first name are dropped when the full name is put together, while the
    // specialty and the doctor code are stored exactly as typed.
    EXPECT_EQ(saved.doctorName, QStringLiteral("Dra. Ana María Gómez"));
    EXPECT_EQ(saved.specialty, QStringLiteral(" Pediatría "));
    EXPECT_EQ(saved.acceptedInsurers, (QList<Insurer>{Insurer::arsAbelGonzalez, Insurer::humano, Insurer::senasa}));
    EXPECT_EQ(saved.insurerDoctorCodes.value(Insurer::senasa), QStringLiteral(" S-1 "));
    EXPECT_EQ(saved.fiscalReceiptNumber, QStringLiteral("B0100000042"));
    EXPECT_EQ(saved.fiscalReceiptSequence, 42);
    EXPECT_EQ(saved.insurerProviderCodes, storedProfile().insurerProviderCodes);
    EXPECT_EQ(saved.visitTypePrices, storedProfile().visitTypePrices);
}

TEST_F(OnboardingViewModelTest, AFailedReadNeverBlanksTheStoredFieldsTheWizardDoesNotShow)
{
    // Fields the wizard would show, had it read them: after the failed read it holds blanks.
    ProviderProfile stored = storedProfile();
    stored.signatureImageData = QByteArray("signature");
    stored.stampImageData = QByteArray("stamp");
    stored.medicalLicenseNumber = QStringLiteral("Exq. 4471");
    stored.insurerDoctorCodes = {{Insurer::humano, QStringLiteral("H-12")}};
    repository->store(stored);
    // Must be set before load(), so that the wizard's first read is the one that fails.
    repository->failFetch = true;
    load();
    EXPECT_FALSE(wizard.loadError().isEmpty());
    // The default honorific, not the stored one. If finish wrote the wizard's own values, this
    // would replace the stored name.
    EXPECT_EQ(wizard.honorific(), QStringLiteral("Dr."));

    // Finish reads again; while that fails too, nothing is written and the wizard stays open.
    QSignalSpy finished(&wizard, &OnboardingViewModel::finished);
    wizard.finish();
    // Waits for the error text rather than for isSaving to turn false, because the error is what
    // proves that the attempt ran and failed.
    ASSERT_TRUE(test::waitUntil([this] { return !wizard.saveError().isEmpty(); }));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(repository->saves().isEmpty());

    // From here the read made by finish succeeds, and the one typed field is laid over the stored
    // profile.
    repository->failFetch = false;
    wizard.setHealthProviderName(QStringLiteral("Centro Médico Real"));
    ASSERT_TRUE(finishAndWait());
    const ProviderProfile saved = *repository->stored();
    EXPECT_EQ(saved.healthProviderName, QStringLiteral("Centro Médico Real"));
    EXPECT_EQ(saved.fiscalReceiptSequence, 42);
    EXPECT_EQ(saved.visitTypePrices, stored.visitTypePrices);
    EXPECT_EQ(saved.insurerProviderCodes, stored.insurerProviderCodes);
    EXPECT_EQ(saved.signatureImageData, stored.signatureImageData);
    EXPECT_EQ(saved.stampImageData, stored.stampImageData);
    EXPECT_EQ(saved.acceptedInsurers, stored.acceptedInsurers);
    EXPECT_EQ(saved.insurerDoctorCodes, stored.insurerDoctorCodes);
    EXPECT_EQ(saved.medicalLicenseNumber, stored.medicalLicenseNumber);
    // The name keeps its capitals, "DRA. Ana Gómez". An untouched name is carried over as stored
    // and is not rebuilt from its parts.
    EXPECT_EQ(saved.doctorName, stored.doctorName);
}

// Every field the wizard shows, stored: a wizard that could not read them must not blank them.
ProviderProfile fullProfile()
{
    ProviderProfile profile = ProfileFormModel::blankProfile(QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    profile.doctorName = QStringLiteral("Dra. Ana Gómez");
    profile.specialty = QStringLiteral("Pediatría");
    profile.medicalLicenseNumber = QStringLiteral("Exq. 4471");
    profile.identificationNumber = QStringLiteral("001-0000000-1");
    profile.signatureImageData = QByteArray("signature");
    profile.stampImageData = QByteArray("stamp");
    profile.acceptedInsurers = {Insurer::humano};
    profile.insurerDoctorCodes = {{Insurer::humano, QStringLiteral("H-12")}};
    return profile;
}

// Here finish is called once, with reads working again, so that single call has to fetch the
// stored profile and merge the typed field into it.
TEST_F(OnboardingViewModelTest, AfterAFailedFirstReadFinishWritesOnlyTheFieldsTyped)
{
    repository->store(fullProfile());
    repository->failFetch = true;
    load();
    repository->failFetch = false;
    wizard.setHealthProviderName(QStringLiteral("Centro Médico Real"));
    ASSERT_TRUE(finishAndWait());

    // The stored profile with one field changed. A default such as the "Dr." honorific leaking
    // into the save would show up as a difference in doctorName.
    ProviderProfile expected = fullProfile();
    expected.healthProviderName = QStringLiteral("Centro Médico Real");
    const ProviderProfile saved = *repository->stored();
    EXPECT_EQ(saved.doctorName, expected.doctorName);
    EXPECT_EQ(saved.specialty, expected.specialty);
    EXPECT_EQ(saved.medicalLicenseNumber, expected.medicalLicenseNumber);
    EXPECT_EQ(saved.identificationNumber, expected.identificationNumber);
    EXPECT_EQ(saved.signatureImageData, expected.signatureImageData);
    EXPECT_EQ(saved.stampImageData, expected.stampImageData);
    EXPECT_EQ(saved.acceptedInsurers, expected.acceptedInsurers);
    EXPECT_EQ(saved.insurerDoctorCodes, expected.insurerDoctorCodes);
    EXPECT_EQ(saved.healthProviderName, expected.healthProviderName);
}

TEST_F(OnboardingViewModelTest, ARetriedReadFillsEveryFieldButThoseTypedMeanwhile)
{
    repository->store(fullProfile());
    repository->failFetch = true;
    load();
    ASSERT_FALSE(wizard.loadError().isEmpty());
    // Typed between the failed read and the retry, and different from the stored "Pediatría", so
    // it is clear which value wins.
    wizard.setSpecialty(QStringLiteral("Cardiología"));

    repository->failFetch = false;
    wizard.retryLoad();
    // The failed read already made the wizard loaded, so the wait looks for the cleared error and
    // a first name that can only come from the stored profile.
    ASSERT_TRUE(test::waitUntil([this] { return wizard.loadError().isEmpty() && wizard.firstName() == QStringLiteral("Ana"); }));
    EXPECT_EQ(wizard.specialty(), QStringLiteral("Cardiología"));
    EXPECT_EQ(wizard.medicalLicenseNumber(), QStringLiteral("Exq. 4471"));
    EXPECT_TRUE(wizard.hasSignature());
    EXPECT_EQ(wizard.acceptedCount(), 1);

    ASSERT_TRUE(finishAndWait());
    EXPECT_EQ(repository->stored()->specialty, QStringLiteral("Cardiología"));
    // The typed specialty differs from the stored one, yet the stored stamp is saved unchanged,
    // since no new stamp was set in this test.
    EXPECT_EQ(repository->stored()->stampImageData, fullProfile().stampImageData);
}

// Covers keepTypedValues, which saves the typed fields over the stored profile without emitting
// finished, and which writes nothing once skip has been called.
TEST_F(OnboardingViewModelTest, ClosingTheWindowKeepsWhatWasTypedButNotAfterSkip)
{
    repository->store(fullProfile());
    load();
    QSignalSpy finished(&wizard, &OnboardingViewModel::finished);
    wizard.setClinicPhone(QStringLiteral("809-555-0101"));
    wizard.keepTypedValues();
    // The write is made in the background, so pending writes must be done before the saves are
    // counted.
    waitForProfileWrites();
    ASSERT_EQ(repository->saves().size(), 1);
    EXPECT_EQ(repository->stored()->clinicPhone, QStringLiteral("809-555-0101"));
    EXPECT_EQ(repository->stored()->doctorName, fullProfile().doctorName);
    EXPECT_EQ(finished.count(), 0) << "the wizard runs again at the next start";

    wizard.setClinicPhone(QStringLiteral("809-555-0202"));
    wizard.skip();
    wizard.keepTypedValues();
    // Needed even though no write is expected: without the wait, a late write could land after the
    // count was checked and go unnoticed.
    waitForProfileWrites();
    EXPECT_EQ(repository->saves().size(), 1) << "Skip stores nothing";
}

// The stamp step keeps a stored stamp while the details on it are unchanged, and an uploaded one
// always; a stamp it made itself is made again. A stamp made on opening is no edit.
TEST_F(OnboardingViewModelTest, TheStampStepKeepsStoredAndUploadedStampsAndMakesItsOwnAgain)
{
    ProviderProfile stored = storedProfile();
    stored.stampImageData = QByteArray("stored stamp");
    repository->store(stored);
    load();
    EXPECT_EQ(wizard.keptStamp(), QByteArray("stored stamp"));
    // Changing a detail empties keptStamp, which tells the stamp step that the stored image can no
    // longer be reused.
    wizard.setSpecialty(QStringLiteral("Pediatría"));
    EXPECT_TRUE(wizard.keptStamp().isEmpty()) << "the stored stamp shows the old specialty";

    // A second wizard with an empty repository that is never loaded, so no stored stamp can
    // influence the results.
    OnboardingViewModel fresh(std::make_shared<test::FakeProfileRepository>(), clock.clock());
    fresh.setStampData(QByteArray("made on opening"), false, true);
    EXPECT_FALSE(fresh.isEdited());
    EXPECT_EQ(fresh.stampData(), QByteArray("made on opening"));
    // stampData holds the image while keptStamp stays empty: the stamp can be shown and saved, but
    // the step will still make a new one.
    EXPECT_TRUE(fresh.keptStamp().isEmpty());
    fresh.setStampData(QByteArray("uploaded"), true, false);
    EXPECT_TRUE(fresh.isEdited());
    // The kind of change that discards a stored stamp leaves an uploaded one in place.
    fresh.setLastName(QStringLiteral("Gómez"));
    EXPECT_EQ(fresh.keptStamp(), QByteArray("uploaded"));
}

TEST_F(OnboardingViewModelTest, AFailedSaveShowsItsErrorAndKeepsTheWizardOpen)
{
    load();
    // Set after load(), so the first read succeeds and only the write fails.
    repository->failSave = true;
    QSignalSpy finished(&wizard, &OnboardingViewModel::finished);
    wizard.finish();
    ASSERT_TRUE(test::waitUntil([this] { return !wizard.saveError().isEmpty(); }));
    EXPECT_FALSE(wizard.isSaving());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(OnboardingViewModelTest, AnEmptyWizardStoresTheHonorificAloneAndSkipSavesNothing)
{
    load();
    QSignalSpy finished(&wizard, &OnboardingViewModel::finished);
    // Skip emits finished before it returns, so the count can be checked without waiting.
    wizard.skip();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(repository->saves().isEmpty());

    // Finishing still works after a skip. With nothing typed the name is the honorific alone,
    // "Dr.", with no trailing space from the empty name parts.
    ASSERT_TRUE(finishAndWait());
    EXPECT_EQ(repository->stored()->doctorName, QStringLiteral("Dr."));
    EXPECT_TRUE(repository->stored()->acceptedInsurers.isEmpty());
}

TEST_F(OnboardingViewModelTest, InsurerSearchTrimsIgnoresCaseKeepsAccentsAndSortsByName)
{
    // Stays connected to the model for the whole test and checks its consistency on each change,
    // so it has to be created before the first search.
    QAbstractItemModelTester tester(wizard.filteredInsurers());
    EXPECT_EQ(wizard.filteredInsurers()->rowCount(), 18);
    // A search of blanks only is trimmed to nothing and shows all 18 insurers, the same as no
    // search.
    wizard.setInsurerSearch(QStringLiteral("   "));
    EXPECT_EQ(wizard.filteredInsurers()->rowCount(), 18);
    QStringList names;
    for (const InsurerListModel::Row &row : wizard.filteredInsurers()->rows())
        names.append(displayName(row.insurer));
    // The expected order is made by sorting the shown names again with a lower-cased, locale-aware
    // comparison. A fixed list would tie the test to one locale's collation.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    EXPECT_EQ(names, sorted);

    // Without the accent nothing matches; with it, the upper-case spelling finds one insurer. Case
    // is folded but accents are not.
    wizard.setInsurerSearch(QStringLiteral(" gonzalez "));
    EXPECT_EQ(wizard.filteredInsurers()->rowCount(), 0);
    wizard.setInsurerSearch(QString::fromUtf8(" GONZÁLEZ "));
    ASSERT_EQ(wizard.filteredInsurers()->rowCount(), 1);
    wizard.toggleInsurer(QStringLiteral("arsAbelGonzalez"));
    // The getter returns the text as typed, with its outer blanks. Trimming applies to the
    // matching only.
    EXPECT_EQ(wizard.insurerSearch(), QString::fromUtf8(" GONZÁLEZ ")) << "picking keeps the search";
    EXPECT_TRUE(wizard.filteredInsurers()->rows().first().accepted);
}

// Doctor codes are kept apart from the accepted insurers: a blank code removes the entry, while
// dropping an insurer leaves its code in the map. A code with real characters keeps its outer
// blanks, as " H-7 " shows.
TEST_F(OnboardingViewModelTest, ACodeOfBlanksRemovesItAndDroppingAnInsurerKeepsItsCode)
{
    wizard.toggleInsurer(QStringLiteral("humano"));
    wizard.toggleInsurer(QStringLiteral("mapfreSalud"));
    wizard.setDoctorCode(QStringLiteral("humano"), QStringLiteral(" H-7 "));
    wizard.setDoctorCode(QStringLiteral("mapfreSalud"), QStringLiteral("M-1"));
    wizard.setDoctorCode(QStringLiteral("mapfreSalud"), QStringLiteral(" \t"));
    EXPECT_EQ(wizard.insurerDoctorCodes(), (QMap<Insurer, QString>{{Insurer::humano, QStringLiteral(" H-7 ")}}));

    wizard.toggleInsurer(QStringLiteral("humano"));
    EXPECT_EQ(wizard.acceptedInsurersByName()->rowCount(), 1);
    EXPECT_TRUE(wizard.insurerDoctorCodes().contains(Insurer::humano));
}

TEST_F(OnboardingViewModelTest, ExampleClaimsAreDrawnOffTheGuiThreadAtTwiceThePageSize)
{
    wizard.toggleInsurer(QStringLiteral("senasa"));
    wizard.toggleInsurer(QStringLiteral("humano"));
    wizard.setDoctorCode(QStringLiteral("senasa"), QStringLiteral("S-1"));
    wizard.loadExamplePreviews();
    EXPECT_TRUE(wizard.previewsLoading());
    // The drawing runs on the pool: it finishes while the GUI thread takes no events at all, and
    // only arrives once the GUI thread takes them again.
    EXPECT_GE(QThreadPool::globalInstance()->activeThreadCount(), 1);
    // Blocks without running the event loop, so a result sent back to this thread stays queued.
    // That is why the wizard must still be loading afterwards, with no previews to show.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(wizard.previewsLoading()) << "the examples were drawn on the GUI thread";
    EXPECT_TRUE(wizard.examplePreviews().isEmpty());
    ASSERT_TRUE(test::waitUntil([this] { return !wizard.previewsLoading(); }));
    const QVariantList previews = wizard.examplePreviews();
    ASSERT_EQ(previews.size(), 2);
    // Senasa was picked first, yet humano's example comes first, so the previews do not follow the
    // order of picking.
    EXPECT_EQ(previews.at(0).toMap().value(QStringLiteral("title")).toString(), displayName(Insurer::humano));
    for (const QVariant &preview : previews) {
        const QString source = preview.toMap().value(QStringLiteral("source")).toUrl().toString();
        ASSERT_TRUE(source.startsWith(QStringLiteral("data:image/png;base64,")));
        // Takes everything after the first comma of the data URL, which is the base64 text, and
        // decodes it back to an image to measure its real pixel size.
        const QImage page = QImage::fromData(QByteArray::fromBase64(source.section(u',', 1).toLatin1()));
        EXPECT_EQ(page.size(), QSize(1224, 1584)) << "a Letter page (612 x 792 points) at twice its size";
    }

    wizard.loadProcedureExamples();
    ASSERT_TRUE(test::waitUntil([this] { return wizard.procedureExamples().size() == 2; }));
}

// Tools that connect whichever account is set up; a setup waits until `release` is set.
InvoiceAccountStore::Tools connectingTools(std::shared_ptr<std::atomic<bool>> release)
{
    // Both lambdas below share this set through shared pointers, so it outlives the function. The
    // mutex is needed because sign-in runs on another thread than the test while status can be
    // asked for.
    auto connected = std::make_shared<QSet<ConnectedInvoiceEngine>>();
    auto lock = std::make_shared<QMutex>();
    InvoiceAccountStore::Tools tools;
    tools.status = [connected, lock](ConnectedInvoiceEngine vendor, const CLIRunCancellation &) {
        const QMutexLocker locked(lock.get());
        return connected->contains(vendor) ? ConnectedInvoiceEngineStatus::connected
                                           : ConnectedInvoiceEngineStatus::notSignedIn;
    };
    // Installing and upgrading do nothing, so a setup can go straight on to signing in.
    tools.install = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
    tools.upgrade = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
    tools.signIn = [connected, lock, release](ConnectedInvoiceEngine vendor, const CLIRunCancellation &) {
        // Holds the setup in its connecting state for as long as the test wants. The cancellation
        // is ignored, so only release ends the wait. The lock is taken after the loop, because
        // holding it while sleeping would block status calls.
        while (!release->load())
            QThread::msleep(5);
        const QMutexLocker locked(lock.get());
        connected->insert(vendor);
    };
    return tools;
}

// The summary says what became of the invoice-reading step: an account connected there is named,
// one still being set up says so, and only without either is reading left for Settings.
TEST(OnboardingInvoiceReadingSummary, SaysWhichAccountTheDoctorConnected)
{
    // Consent and connection state are saved outside the store object. They are cleared before the
    // store is created so that an earlier run cannot make an account look connected.
    for (const ConnectedInvoiceEngine vendor : {ConnectedInvoiceEngine::claude, ConnectedInvoiceEngine::codex}) {
        InvoiceAccountConsent::setGranted(false, vendor);
        InvoiceAccountConnectionState::save(std::nullopt, vendor);
    }
    auto release = std::make_shared<std::atomic<bool>>(false);
    test::ManualClock clock;
    OnboardingViewModel wizard(std::make_shared<test::FakeProfileRepository>(), clock.clock(), nullptr,
                               new InvoiceAccountStore(connectingTools(release)));
    InvoiceAccountStore &accounts = *wizard.invoiceAccounts();
    accounts.refreshStates();
    // Waits for the refresh to settle, so the summary below reflects a known "not connected" and
    // not a state still being looked up.
    ASSERT_TRUE(test::waitUntil([&] {
        return accounts.state(ConnectedInvoiceEngine::claude).status == InvoiceAccountStore::Status::notConnected;
    }));
    EXPECT_EQ(wizard.invoiceReadingSummary(), QStringLiteral("Later in Settings"));

    QSignalSpy changes(&wizard, &OnboardingViewModel::invoiceReadingChanged);
    accounts.requestConnection(ConnectedInvoiceEngine::claude);
    accounts.agreeToConsent();
    // Can be checked without waiting, because sign-in cannot complete while release is false.
    EXPECT_EQ(wizard.invoiceReadingSummary(), QStringLiteral("Connecting Claude…"));
    release->store(true);
    EXPECT_TRUE(test::waitUntil([&] { return wizard.invoiceReadingSummary() == u"Claude connected"; }))
        << wizard.invoiceReadingSummary().toStdString();
    EXPECT_GT(changes.count(), 0);

    // Release stays true, so this second setup runs through without a pause. The codex account
    // appears in the summary as ChatGPT.
    accounts.requestConnection(ConnectedInvoiceEngine::codex);
    accounts.agreeToConsent();
    EXPECT_TRUE(test::waitUntil([&] { return wizard.invoiceReadingSummary() == u"Claude and ChatGPT connected"; }))
        << wizard.invoiceReadingSummary().toStdString();

    // The fake tools would still report both accounts as connected, since nothing is ever removed
    // from their set. The summary therefore has to follow the disconnect made in the store.
    accounts.disconnect(ConnectedInvoiceEngine::claude);
    accounts.disconnect(ConnectedInvoiceEngine::codex);
    EXPECT_TRUE(test::waitUntil([&] { return wizard.invoiceReadingSummary() == u"Later in Settings"; }))
        << wizard.invoiceReadingSummary().toStdString();
}

TEST(OnboardingExampleRenderer, FillsTheDoctorsDetailsAndDrawsReportsAtTwiceTheirSize)
{
    // Left at its defaults: both reports must be drawn at full size even when no doctor details
    // are filled in.
    OnboardingExampleRenderer::DoctorContext doctor;
    const QList<OnboardingExampleRenderer::PreviewItem> reports =
        OnboardingExampleRenderer::renderProcedureExamples(doctor, QDate(2026, 3, 5));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0).title, QStringLiteral("Outpatient Procedure"));
    EXPECT_EQ(QImage::fromData(reports.at(0).png).size(), QSize(1224, 1584));
    // A single-digit day shows the difference between the formats: the long one writes 5 without a
    // zero, the short one pads it to 05. Day 5 and month 3 also differ, so swapping them would be
    // caught.
    EXPECT_EQ(OnboardingExampleRenderer::longDate(QDate(2026, 3, 5)), QStringLiteral("5 de marzo de 2026"));
    EXPECT_EQ(OnboardingExampleRenderer::shortDate(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
}

} // namespace
} // namespace mivra
