#include "ClaimFormFixture.h"

#include "Domain/Uuid.h"
#include "Files/RepositoryMocks.h"
#include "Waiting.h"

#include <QDir>

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <tuple>

namespace mivra {
namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::Return;
using ::testing::Throw;
using Key = ClaimFieldKey;
using test::await;

class GenerateClaimViewModelTest : public test::ClaimFormTest
{
protected:
    // Lists bare file names, which is also what an invoice's storagePath holds, so the tests
    // compare the two directly.
    QStringList storedInvoiceFiles() const
    {
        return QDir(files->insuranceInvoicesDirectory()).entryList(QDir::Files);
    }

    // Reads the column with its own SQL instead of through the repository. The result is empty
    // when there is no such row or the column is null.
    QByteArray payloadOf(const QUuid &id)
    {
        QByteArray payload;
        pool->read([&](SQLite::Database &db) {
            SQLite::Statement query(db, "SELECT icloudFilePayload FROM insurance_invoices WHERE id = ?");
            query.bind(1, Uuid::toDatabaseText(id).toStdString());
            if (query.executeStep() && !query.getColumn(0).isNull())
                payload = QByteArray(static_cast<const char *>(query.getColumn(0).getBlob()), query.getColumn(0).getBytes());
        });
        return payload;
    }

    // Gives the bytes as they lie on disk, without the store's decryption, and an empty array when
    // the file can't be opened.
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(GenerateClaimViewModelTest, PrefillsFromThePatientTheVisitAndTheDefaults)
{
    // Nothing is loaded yet, so the values checked below come from the visit, the patient and the
    // patient's insurance defaults.
    const auto model = makeModel();
    EXPECT_EQ(model->insurer(), Insurer::humano);
    EXPECT_EQ(model->patientFirstName(), QStringLiteral("María Altagracia"));
    EXPECT_EQ(model->patientLastName(), QStringLiteral("Peña Rosario"));
    EXPECT_EQ(model->memberId(), QStringLiteral("30012345"));
    EXPECT_TRUE(model->hasBirthDate());
    EXPECT_EQ(model->fieldValue(Key::policyNumber), QStringLiteral("POL-2231"));
    EXPECT_FALSE(model->fieldValues().contains(Key::plan)); // stored empty: no entry
    EXPECT_EQ(model->fieldValue(Key::visitType), QStringLiteral("Consulta"));
    ASSERT_EQ(model->lineItems().size(), 1);
    // The insurer's form is Spanish whatever the application's language.
    EXPECT_EQ(model->lineItems().first().itemDescription, QStringLiteral("Consulta"));
    // The clinic's name comes from the provider profile, which this model has not loaded.
    EXPECT_TRUE(model->pss().isEmpty());

    // Not an accepted insurer: none chosen. No birth date: thirty years back, marked absent.
    patient.birthDate.reset();
    const auto other = makeModel({Insurer::senasa});
    EXPECT_EQ(other->insurer(), std::nullopt);
    EXPECT_FALSE(other->hasBirthDate());
    // The placeholder is counted back from the fixed clock: with a clock in 2026 it falls in 1996.
    // Both years are taken in local time, so a zone offset can't shift one of them.
    EXPECT_EQ(other->birthDate().toLocalTime().date().year(), at(12).toLocalTime().date().year() - 30);
    // Without an insurer there is no form to draw, so there is no preview request. The editor
    // still works: it allows one row, treats the naf field as present and falls back to a generic
    // name for the file.
    EXPECT_EQ(other->previewRequest(1), std::nullopt);
    EXPECT_EQ(other->lineItemRowLimit(), 1);
    EXPECT_TRUE(other->isFieldOnForm(Key::naf));
    EXPECT_TRUE(other->suggestedFileName().startsWith(QStringLiteral("Reclamación - ")));
}

TEST_F(GenerateClaimViewModelTest, RefusesABirthDateAfterToday)
{
    const auto model = makeModel();
    const QDateTime stored = model->birthDate();
    const QString age = model->ageText();
    // The limit is tested around at(12), the moment the fixture's clock returns as now. A later
    // date is dropped without changing the stored date or the age, and the setter reports nothing
    // to the caller.
    model->setBirthDate(at(12).addYears(3));
    EXPECT_EQ(model->birthDate(), stored);
    EXPECT_EQ(model->ageText(), age);
    model->setBirthDate(at(12).addYears(-4));
    EXPECT_EQ(model->birthDate(), at(12).addYears(-4)) << "a past birth date is taken";
}

TEST_F(GenerateClaimViewModelTest, LoadsTheProfileOnce)
{
    const auto model = makeModel();
    int loaded = 0;
    QObject::connect(model.get(), &GenerateClaimViewModel::profileLoadedChanged, [&] { ++loaded; });
    await(model->loadProfile());
    EXPECT_TRUE(model->profileLoaded());
    EXPECT_TRUE(model->canSaveAsDefaults());
    EXPECT_EQ(model->pss(), QStringLiteral("Centro Médico Las Palmas"));
    // The code and the doctor code are looked up by the chosen insurer, here humano, and the price
    // in the first line item by the visit type, here consultation.
    EXPECT_EQ(model->code(), QStringLiteral("PSS-HUMA"));
    EXPECT_EQ(model->fieldValue(Key::doctorCode), QStringLiteral("MED-778"));
    EXPECT_EQ(model->lineItems().first().claimedAmount, QStringLiteral("1,500.00"));
    EXPECT_EQ(model->fiscalReceiptNumber(), QString());

    ProviderProfile changed = profile;
    changed.healthProviderName = QStringLiteral("Otra Clínica");
    // The stored profile now differs from the loaded one, so a second load that read it again
    // would show up as another clinic name or a second signal. Fields already on the form must not
    // change under the user.
    profiles->save(changed);
    await(model->loadProfile());
    EXPECT_EQ(model->pss(), QStringLiteral("Centro Médico Las Palmas"));
    EXPECT_EQ(loaded, 1);
}

TEST_F(GenerateClaimViewModelTest, FollowsTheAcceptedInsurersOfTheStoredProfile)
{
    const auto model = makeModel({Insurer::humano});
    int changes = 0;
    QObject::connect(model.get(), &GenerateClaimViewModel::acceptedInsurersChanged, [&] { ++changes; });
    // The count is read when the wait begins, not when the change is caused. That works because
    // the model signals from the event loop, after the call that caused the change has returned; a
    // signal sent during that call would be missed.
    const auto waitForChange = [&] {
        const int before = changes;
        return test::waitUntil([&] { return changes > before; });
    };
    // The model was given humano alone, so the first notification must already bring the stored
    // list, before anything is saved.
    model->observeAcceptedInsurers();
    ASSERT_TRUE(waitForChange());
    EXPECT_EQ(model->acceptedInsurers(), allCases<Insurer>());

    ProviderProfile changed = profile;
    changed.acceptedInsurers = {Insurer::senasa, Insurer::arsAps, Insurer::humano}; // stored out of order
    profiles->save(changed);
    ASSERT_TRUE(waitForChange());
    EXPECT_EQ(model->acceptedInsurers(), (QList<Insurer>{Insurer::arsAps, Insurer::humano, Insurer::senasa}));
}

// What the editor derives from the chosen form, and from the patient's and visit's dates.
TEST_F(GenerateClaimViewModelTest, DerivesAgeAndTheFormsSections)
{
    const auto model = openModel();
    ASSERT_EQ(model->insurer(), Insurer::humano); // a table of six rows and a hospitalized box
    EXPECT_EQ(model->ageText(), QStringLiteral("42")); // 20 May 1984 to 10 September 2026
    // Age is counted up to the service date, not to the clock. At first the birthday on 20 May has
    // passed by 10 September, so 2026 - 1984 gives 42; a birth one day after the service gives no
    // age at all.
    model->setBirthDate(visit.date.addDays(1));
    EXPECT_EQ(model->ageText(), QString()); // born after the service
    model->setBirthDate(visit.date.addYears(-30));
    EXPECT_EQ(model->ageText(), QStringLiteral("30")); // the birthday itself counts
    model->setHasBirthDate(false);
    EXPECT_EQ(model->ageText(), QString());
    EXPECT_EQ(model->birthDateText(), QString());

    EXPECT_FALSE(model->usesClaimedAmountBox()); // the amount goes in the table
    EXPECT_TRUE(model->showsLineItemSection());
    // A box never ticked has no value of its own, but the values handed to the form spell it out
    // as no.
    EXPECT_FALSE(model->showsHospitalizationFields()); // never ticked: "no"
    EXPECT_EQ(model->formValues().value(Key::hospitalized), QStringLiteral("no"));
    model->setBoolValue(true, Key::hospitalized);
    EXPECT_EQ(model->fieldValue(Key::hospitalized), QStringLiteral("si"));
    EXPECT_TRUE(model->showsHospitalizationFields());
    model->setFieldValue(QStringLiteral("Si"), Key::hospitalized);
    EXPECT_FALSE(model->boolValue(Key::hospitalized)); // only "si" as stored is yes
    EXPECT_FALSE(model->showsHospitalizationFields());

    // With no box to tick, nothing could reveal the hospitalization fields, so they are shown
    // outright. The same holds below when no insurer is chosen.
    model->setInsurer(Insurer::arsAps); // a form without a hospitalized box
    EXPECT_TRUE(model->showsHospitalizationFields());
    model->setInsurer(std::nullopt);
    EXPECT_FALSE(model->usesClaimedAmountBox());
    EXPECT_FALSE(model->showsLineItemSection());
    EXPECT_TRUE(model->showsHospitalizationFields());
    EXPECT_TRUE(model->isFieldOnForm(Key::hospitalized));
    EXPECT_EQ(model->lineItemRowLimit(), 1);
}

TEST_F(GenerateClaimViewModelTest, AFailedProfileReadIsReportedAndBlocksDefaults)
{
    // Its fetch throws, and its save only counts, so the test can prove that no write was tried.
    struct FailingProfiles : ProviderProfileRepository {
        int saves = 0;
        std::optional<ProviderProfile> fetch() const override { throw std::runtime_error("disk I/O error"); }
        void save(const ProviderProfile &, bool) override { ++saves; }
        RepositoryObservation observe(std::function<void(std::optional<ProviderProfile>)>, QObject *,
                                      std::function<void()>) const override
        {
            return {};
        }
    };
    auto failing = std::make_shared<FailingProfiles>();
    GenerateClaimViewModel::Collaborators parts = collaborators();
    parts.profileRepository = failing;
    GenerateClaimViewModel model(visit, patient, allCases<Insurer>(), parts);
    await(model.loadProfile());
    // Loading counts as finished even though it failed. The failure shows in the error message and
    // in canSaveAsDefaults, not in this flag.
    EXPECT_TRUE(model.profileLoaded());
    EXPECT_TRUE(model.errorMessage().has_value());
    EXPECT_FALSE(model.canSaveAsDefaults());
    // This edit gives saveAsDefaults something to write. Without it, a count of zero saves could
    // just mean that nothing had changed.
    model.setPss(QStringLiteral("Clínica Nueva"));
    EXPECT_FALSE(await(model.saveAsDefaults()));
    EXPECT_EQ(failing->saves, 0);
}

TEST_F(GenerateClaimViewModelTest, ReactsToANewInsurer)
{
    const auto model = openModel();
    model->setFieldValue(QStringLiteral("MED-1"), Key::doctorCode);
    model->setInsurer(Insurer::senasa);
    // Choosing an insurer takes two calls: the setter stores the choice, and insurerDidChange then
    // brings in that insurer's defaults. The clinic code follows to PSS-SENA, while the typed
    // MED-1 stays, as the profile has no doctor code for senasa.
    model->insurerDidChange(Insurer::senasa);
    EXPECT_EQ(model->code(), QStringLiteral("PSS-SENA"));
    EXPECT_EQ(model->fieldValue(Key::doctorCode), QStringLiteral("MED-1"));
    EXPECT_TRUE(model->isFieldOnForm(Key::naf));

    // The visit-type default follows the type as edited on the form.
    model->setFieldValue(QString(), Key::visitType);
    model->setVisitType(VisitType::emergency);
    model->setInsurer(Insurer::mapfreSalud);
    model->insurerDidChange(Insurer::mapfreSalud);
    // The visit itself is still a consultation, which would give Consulta. The field was emptied
    // above so that it can take a default again.
    EXPECT_EQ(model->fieldValue(Key::visitType), QStringLiteral("Emergencia"));
}

TEST_F(GenerateClaimViewModelTest, TotalsLineItemsAndKeepsTheRowLimit)
{
    const auto model = openModel();
    EXPECT_EQ(model->claimedAmountText(), QStringLiteral("1,500.00"));
    model->addLineItem();
    QList<ClaimLineItem> items = model->lineItems();
    items[0].claimedAmount = QStringLiteral("1,000");
    items[1].claimedAmount = QStringLiteral("2000");
    model->setLineItems(items);
    // A comma followed by three digits is read as a thousands separator, so 1,000 and 2000 add up
    // to 3000.
    EXPECT_EQ(model->lineItemsTotal(), 3000.0);
    EXPECT_EQ(model->claimedAmountText(), QStringLiteral("3,000.00"));
    // Amounts are read by the locale's rule and summed in cents: "12,5" could be 12.50 and is left
    // out rather than counted as 125; more than two decimals round once, half away from zero.
    for (const auto &[first, second, total] :
         {std::tuple{"12,5", "250.5", "250.50"}, std::tuple{"0.525", "0.515", "1.05"},
          std::tuple{"RD$ 1,500.00", "2.675", "1,502.68"}, std::tuple{"mil", "", ""}}) {
        // In the second case 0.525 becomes 53 cents and 0.515 becomes 52, which makes 1.05; adding
        // before rounding would give 1.04. In the third, the currency sign is ignored and 2.675
        // rounds to 2.68. In the last, no text can be read as an amount, so the total is empty and
        // not 0.00.
        items[0].claimedAmount = QString::fromLatin1(first);
        items[1].claimedAmount = QString::fromLatin1(second);
        model->setLineItems(items);
        EXPECT_EQ(model->claimedAmountText(), QString::fromLatin1(total)) << first << " + " << second;
    }

    // This loop ends only because canAddLineItem turns false at the limit. The extra call after it
    // must be ignored, so the model keeps the limit even when a caller doesn't ask first.
    while (model->canAddLineItem())
        model->addLineItem();
    EXPECT_EQ(model->lineItems().size(), model->lineItemRowLimit());
    model->addLineItem();
    EXPECT_EQ(model->lineItems().size(), model->lineItemRowLimit());
    // The fingerprint stands for what the preview shows, so removing a row has to change it;
    // otherwise an outdated preview would look current.
    const size_t before = model->previewFingerprint();
    model->removeLineItem(model->lineItems().last().id);
    EXPECT_NE(model->previewFingerprint(), before);
}

TEST_F(GenerateClaimViewModelTest, SavesOneClaimPerVisitAndUpdatesItInPlace)
{
    const auto model = openModel();
    // With no accepted insurers the model has none chosen, and a claim without an insurer is not
    // saved.
    ASSERT_FALSE(await(makeModel({})->save(QByteArray("%PDF"))));
    const std::optional<QByteArray> pdf = model->renderPDF(false);
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(await(model->save(*pdf)));
    const InsuranceInvoice first = *invoices->fetch(*model->savedInvoiceId());
    EXPECT_EQ(first.status, InsuranceInvoiceStatus::processed);
    EXPECT_EQ(first.linkedVisitId, visit.id);
    EXPECT_EQ(first.amountClaimed, 1500.0);
    EXPECT_EQ(first.filename, QStringLiteral("Humano Seguros - María Altagracia Peña Rosario.pdf"));
    EXPECT_EQ(storedInvoiceFiles(), QStringList{first.storagePath});
    // The synchronised payload is the file exactly as stored, while the next check decrypts the
    // same file and gets the drawn PDF back.
    EXPECT_EQ(payloadOf(first.id), fileBytes(files->insuranceInvoiceURL(first.storagePath)));
    EXPECT_EQ(files->decryptedInsuranceInvoiceData(first.storagePath), *pdf);
    // Neither saving nor reading back may leave a readable copy of the claim on disk.
    EXPECT_TRUE(QDir(files->decryptedDirectory()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(visits->fetch(visit.id)->insurer, Insurer::humano);

    model->updatePatientName(QStringLiteral("María Peña"));
    model->setInsurer(Insurer::senasa);
    ASSERT_TRUE(await(model->save(*model->renderPDF(false))));
    const InsuranceInvoice second = *invoices->fetch(first.id);
    // The row keeps its id, file name and attachment time, so the name still starts with Humano
    // Seguros although the claim is now for senasa. Insurer and patient name follow the form.
    EXPECT_EQ(second.filename, first.filename);
    EXPECT_EQ(second.attachedAt, first.attachedAt);
    EXPECT_EQ(second.insurerId, Insurer::senasa);
    EXPECT_EQ(second.patientName, QStringLiteral("María Peña"));
    // An update writes a new file and removes the old one, so after two saves exactly one file
    // remains.
    EXPECT_NE(second.storagePath, first.storagePath);
    EXPECT_EQ(storedInvoiceFiles(), QStringList{second.storagePath});
    // The synchronised copy is the new file, not the first one.
    EXPECT_EQ(payloadOf(first.id), fileBytes(files->insuranceInvoiceURL(second.storagePath)));
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
    EXPECT_EQ(visits->fetch(visit.id)->insurer, Insurer::senasa);
}

TEST_F(GenerateClaimViewModelTest, RefusesASecondSaveWhileOneRuns)
{
    const auto model = openModel();
    QFuture<bool> first = model->save(QByteArray("%PDF-1.4 one"));
    // The flag is raised within the call to save, before the event loop runs again. The second
    // call is therefore refused at once, even though the first save has not finished.
    EXPECT_TRUE(model->saving());
    EXPECT_FALSE(await(model->save(QByteArray("%PDF-1.4 two"))));
    EXPECT_TRUE(await(first));
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
    EXPECT_EQ(storedInvoiceFiles().size(), 1);
}

// The visit's claim was sent while this form was open (or its restore found nothing): the new
// claim would lose the visit to the sent one, so it is refused, not saved unlinked.
TEST_F(GenerateClaimViewModelTest, ASecondClaimForAVisitWhoseClaimWasSentIsRefused)
{
    // The saved form is deliberately not restored, so this model doesn't know of the sent claim
    // stored below.
    const auto model = makeModel();
    await(model->loadProfile());
    InsuranceInvoice sent = test::makeInvoice(patient.id, visit.id, at(11));
    sent.formDataJSON = *model->snapshotJSON();
    sent.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    invoices->save(sent, false);

    EXPECT_FALSE(await(model->save(QByteArray("%PDF-1.4"))));
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->errorMessage()->contains(QStringLiteral("already sent"))) << model->errorMessage()->toStdString();
    // The model must not take over the id of the sent claim either, or its next save would
    // overwrite that claim.
    EXPECT_EQ(model->savedInvoiceId(), std::nullopt);
    const QList<InsuranceInvoice> linked = invoices->fetchByLinkedVisitId(visit.id);
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked.first().id, sent.id);
    EXPECT_EQ(invoices->fetchAll().size(), 1); // nothing unlinked left behind
    EXPECT_TRUE(storedInvoiceFiles().isEmpty());

    // Reopened, the form is the sent claim's, and saving it updates that claim in place.
    const auto reopened = openModel();
    // Restoring is what ties the form to the claim. With the id known, the save that was refused
    // above becomes an update.
    EXPECT_EQ(reopened->savedInvoiceId(), sent.id);
    EXPECT_TRUE(await(reopened->save(QByteArray("%PDF-1.4"))));
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
}

// One visit's claim form open in two windows: the second save would silently replace (or, for a
// first claim, unlink) what the other window saved, so it is refused with the edits kept, and the
// claim stays the first window's until the form is opened again.
TEST_F(GenerateClaimViewModelTest, AClaimSavedInAnotherWindowIsNotOverwritten)
{
    for (const bool savedBeforeOpening : {false, true}) {
        SCOPED_TRACE(savedBeforeOpening ? "a claim saved before both opened" : "no claim before both opened");
        // Each pass gets a visit of its own, so a claim from the first pass can't be found in the
        // second.
        visit = test::makeVisit(patient.id, at(10), VisitType::consultation, Insurer::humano);
        visits->save(visit, false);
        if (savedBeforeOpening) {
            ASSERT_TRUE(await(openModel()->save(QByteArray("%PDF-1.4 earlier"))));
        }
        // Both models are opened before either saves, so they start from the same stored state,
        // and the first save makes what the second one knows out of date.
        const auto first = openModel();
        const auto second = openModel();
        first->setFieldValue(QStringLiteral("Hipertensión arterial"), Key::diagnosis);
        ASSERT_TRUE(await(first->save(QByteArray("%PDF-1.4 first"))));
        second->setFieldValue(QStringLiteral("Cefalea"), Key::diagnosis);

        EXPECT_FALSE(await(second->save(QByteArray("%PDF-1.4 second"))));
        ASSERT_TRUE(second->errorMessage().has_value());
        EXPECT_TRUE(second->errorMessage()->contains(QStringLiteral("another window"))) << second->errorMessage()->toStdString();
        EXPECT_EQ(second->fieldValue(Key::diagnosis), QStringLiteral("Cefalea"));
        const QList<InsuranceInvoice> linked = invoices->fetchByLinkedVisitId(visit.id);
        ASSERT_EQ(linked.size(), 1);
        EXPECT_EQ(linked.first().id, first->savedInvoiceId());
        EXPECT_EQ(files->decryptedInsuranceInvoiceData(linked.first().storagePath), QByteArray("%PDF-1.4 first"));
        EXPECT_TRUE(first->errorMessage() == std::nullopt);

        // Opened again, the form is the saved one, and its own saves go on.
        const auto reopened = openModel();
        EXPECT_EQ(reopened->fieldValue(Key::diagnosis), QStringLiteral("Hipertensión arterial"));
        // The second of these saves checks that a model takes note of its own write. If it didn't,
        // it would mistake its previous save for one from another window and refuse.
        EXPECT_TRUE(await(reopened->save(QByteArray("%PDF-1.4 again"))));
        EXPECT_TRUE(await(reopened->save(QByteArray("%PDF-1.4 and again"))));
    }
    // The loop ran twice, each time with a new visit, which makes two claims in total.
    EXPECT_EQ(invoices->fetchAll().size(), 2); // one claim per visit, none left unlinked
}

// Another window's save lands after this form's first look, while it draws its PDF: the write
// still sees it, and refuses, leaving the other window's claim the visit's one and no file behind.
TEST_F(GenerateClaimViewModelTest, AClaimSavedInAnotherWindowWhileThisOneDrawsIsNotOverwritten)
{
    // Any form text different from the one this form started with will do, since a changed text is
    // how the test plays the other window's save.
    const QString otherForm = QStringLiteral("{\"fields\":{\"diagnosis\":\"Cefalea\"}}");
    for (const bool savedBeforeOpening : {false, true}) {
        SCOPED_TRACE(savedBeforeOpening ? "a claim saved before the form opened" : "no claim before the form opened");
        visit = test::makeVisit(patient.id, at(10), VisitType::consultation, Insurer::humano);
        visits->save(visit, false);
        std::optional<QUuid> earlier;
        if (savedBeforeOpening) {
            const auto first = openModel();
            ASSERT_TRUE(await(first->save(QByteArray("%PDF-1.4 earlier"))));
            earlier = first->savedInvoiceId();
        }
        // The pass with an earlier claim already has a PDF in the store, so the files are compared
        // with this list instead of being expected to be empty.
        const QStringList filesBefore = storedInvoiceFiles();
        const auto form = openModel();
        form->setFieldValue(QStringLiteral("Hipertensión arterial"), Key::diagnosis);

        // This stands in for the drawing step. It stores the other window's claim and only then
        // returns this form's PDF, which puts the foreign write exactly between the first check
        // and the final write.
        const auto saveInAnotherWindow = [&] {
            if (earlier) {
                invoices->modify(*earlier, [&](InsuranceInvoice &claim) {
                    claim.formDataJSON = otherForm;
                    return true;
                });
            } else {
                InsuranceInvoice claim = test::makeInvoice(patient.id, visit.id, at(11));
                claim.formDataJSON = otherForm;
                invoices->save(claim, true);
            }
            return std::optional(QByteArray("%PDF-1.4 this form"));
        };
        EXPECT_EQ(await(form->drawAndSave(saveInAnotherWindow, QString())), std::nullopt);
        ASSERT_TRUE(form->errorMessage().has_value());
        EXPECT_TRUE(form->errorMessage()->contains(QStringLiteral("another window"))) << form->errorMessage()->toStdString();
        const QList<InsuranceInvoice> linked = invoices->fetchByLinkedVisitId(visit.id);
        ASSERT_EQ(linked.size(), 1);
        // The stored form must still be the other window's text, which shows that the refused save
        // did not touch the row.
        EXPECT_EQ(linked.first().formDataJSON, otherForm);
        EXPECT_EQ(storedInvoiceFiles(), filesBefore);
    }
}

// The visit changes elsewhere (another window, another computer) while its claim form is open with
// another insurer chosen: the save writes the insurer onto the visit as stored, keeping notes
// edited meanwhile. A visit deleted meanwhile is followed by the form, and a save that comes anyway
// (the deletion not yet seen) neither makes the visit again nor gives it a claim; the doctor is
// told, and the form keeps what was typed. Before and after a first save of the form.
TEST_F(GenerateClaimViewModelTest, AVisitChangedElsewhereWhileTheFormIsOpenIsNotWrittenBack)
{
    for (const bool savedBefore : {false, true}) {
        SCOPED_TRACE(savedBefore ? "the form saved once before" : "the form's first save");
        visit = test::makeVisit(patient.id, at(10), VisitType::consultation, Insurer::humano);
        visits->save(visit, false);
        const auto model = openModel();
        // Only the follower observes the visit. The model that saves is never told of the
        // deletion, so its refusal has to come from what the save itself finds in the database.
        const auto follower = openModel();
        follower->observeVisit();
        if (savedBefore) {
            ASSERT_TRUE(await(model->save(QByteArray("%PDF-1.4 first"))));
        }
        model->setInsurer(Insurer::senasa);

        // The edit goes straight to the repository from a copy, so the open model still holds the
        // visit without these notes. Writing that older visit back as a whole would erase them.
        Visit edited = visit;
        edited.richNotes = RichText(QStringLiteral("Notas escritas en otro equipo"));
        visits->save(edited, true);
        ASSERT_TRUE(await(model->save(QByteArray("%PDF-1.4 edited"))));
        const std::optional<Visit> stored = visits->fetch(visit.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->richNotes, edited.richNotes);
        EXPECT_EQ(stored->insurer, Insurer::senasa);

        model->setInsurer(Insurer::humano);
        model->setFieldValue(QStringLiteral("Cefalea"), Key::diagnosis);
        // Taken after the successful save and before the deletion, so the final comparison would
        // show any file that the refused save left behind.
        const QStringList filesBefore = storedInvoiceFiles();
        EXPECT_FALSE(follower->visitDeleted());
        visits->deleteWithDependants(visit.id);
        test::waitUntil([&] { return follower->visitDeleted(); });
        EXPECT_FALSE(await(model->save(QByteArray("%PDF-1.4 deleted"))));
        ASSERT_TRUE(model->errorMessage().has_value());
        EXPECT_TRUE(model->errorMessage()->contains(QStringLiteral("deleted elsewhere"))) << model->errorMessage()->toStdString();
        EXPECT_EQ(visits->fetch(visit.id), std::nullopt);
        // The form was refused, not reset, so the diagnosis typed before the deletion is still
        // there.
        EXPECT_EQ(model->fieldValue(Key::diagnosis), QStringLiteral("Cefalea"));
        EXPECT_EQ(storedInvoiceFiles(), filesBefore);
    }
}

TEST_F(GenerateClaimViewModelTest, AFailedRowWriteLeavesNoFileBehind)
{
    auto failing = std::make_shared<::testing::NiceMock<MockInsuranceInvoiceRepository>>();
    // Lookups still reach the real repository, so the save passes its first check and fails at the
    // row write, which is the step under test.
    ON_CALL(*failing, fetchByLinkedVisitId(_)).WillByDefault(Invoke([this](const QUuid &id) {
        return invoices->fetchByLinkedVisitId(id);
    }));
    ON_CALL(*failing, saveGeneratedClaim(_, _, _)).WillByDefault(Throw(std::runtime_error("database is locked")));
    GenerateClaimViewModel::Collaborators parts = collaborators();
    parts.invoiceRepository = failing;
    GenerateClaimViewModel model(visit, patient, allCases<Insurer>(), parts);
    EXPECT_FALSE(await(model.save(QByteArray("%PDF-1.4"))));
    EXPECT_TRUE(model.errorMessage().has_value());
    EXPECT_FALSE(model.saving());
    EXPECT_EQ(model.savedInvoiceId(), std::nullopt);
    // A file stored ahead of the row must be taken back when the row can't be written, or it would
    // stay in the folder with no claim pointing to it.
    EXPECT_TRUE(storedInvoiceFiles().isEmpty());
}

TEST_F(GenerateClaimViewModelTest, AFailedVisitWriteKeepsTheClaimForTheNextSave)
{
    auto failing = std::make_shared<::testing::NiceMock<MockVisitRepository>>();
    ON_CALL(*failing, save(_, _)).WillByDefault(Throw(std::runtime_error("database is locked")));
    // Neither the model's visit nor the one the mock returns has an insurer, so choosing humano
    // gives the save something to write to the visit, and that write fails.
    visit.insurer.reset();
    ON_CALL(*failing, fetch(::testing::An<const QUuid &>())).WillByDefault(Return(std::optional<Visit>(visit)));
    GenerateClaimViewModel::Collaborators parts = collaborators();
    parts.visitRepository = failing;
    GenerateClaimViewModel model(visit, patient, allCases<Insurer>(), parts);
    model.setInsurer(Insurer::humano);
    EXPECT_FALSE(await(model.save(QByteArray("%PDF-1.4"))));
    // The claim row was written before the visit failed, and the model keeps its id even though
    // save returned false. The retry therefore updates that claim instead of adding a second one.
    ASSERT_TRUE(model.savedInvoiceId());
    EXPECT_FALSE(await(model.save(QByteArray("%PDF-1.4"))));
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
}

TEST_F(GenerateClaimViewModelTest, MakesTheTypedNameOneSafeFileName)
{
    const auto model = openModel();
    // The patient's name becomes part of the claim's file name, so path separators and line breaks
    // typed into it must not get through.
    model->updatePatientName(QStringLiteral("../../etc/passwd\n"));
    ASSERT_TRUE(await(model->save(QByteArray("%PDF-1.4"))));
    const QString filename = invoices->fetch(*model->savedInvoiceId())->filename;
    EXPECT_FALSE(filename.contains(u'/'));
    EXPECT_FALSE(filename.contains(u'\n'));
    EXPECT_TRUE(filename.endsWith(QStringLiteral(".pdf")));
}

TEST_F(GenerateClaimViewModelTest, ReopensTheFormSavedLast)
{
    const auto model = openModel();
    model->setFieldValue(QStringLiteral("Hipertensión arterial"), Key::diagnosis);
    // Emptying a field is an edit like any other. It has to come back as an empty entry, and the
    // emptied member number must not be filled again from the patient record.
    model->setFieldValue(QString(), Key::authorizationNumber);
    model->setMemberId(QString());
    model->setHasBirthDate(false);
    model->setInsurer(Insurer::mapfreSalud);
    model->setCode(QStringLiteral("TYPED-CODE"));
    model->addLineItem();
    ASSERT_TRUE(await(model->save(QByteArray("%PDF-1.4"))));

    const auto reopened = openModel();
    EXPECT_EQ(reopened->savedInvoiceId(), model->savedInvoiceId());
    EXPECT_EQ(reopened->insurer(), Insurer::mapfreSalud);
    // The restore sets the insurer, which would normally be followed by insurerDidChange and that
    // insurer's default code. The flag makes the model skip one such call and is then cleared, so
    // TYPED-CODE survives and later changes of insurer work as usual.
    EXPECT_TRUE(reopened->suppressNextInsurerReaction());
    reopened->insurerDidChange(Insurer::mapfreSalud);
    EXPECT_FALSE(reopened->suppressNextInsurerReaction());
    EXPECT_EQ(reopened->code(), QStringLiteral("TYPED-CODE"));
    EXPECT_EQ(reopened->fieldValue(Key::diagnosis), QStringLiteral("Hipertensión arterial"));
    EXPECT_TRUE(reopened->fieldValues().contains(Key::authorizationNumber));
    EXPECT_EQ(reopened->memberId(), QString());
    EXPECT_FALSE(reopened->hasBirthDate());
    EXPECT_EQ(reopened->lineItems(), model->lineItems());
    EXPECT_EQ(reopened->patientFirstName(), QStringLiteral("María Altagracia"));
    EXPECT_EQ(reopened->serviceDateText(), model->serviceDateText());
}

// The restored service date keeps its calendar day wherever the claim is read later: the visit's
// moment when the day is the visit's, else the stored day at the visit's time of day, never midnight.
TEST_F(GenerateClaimViewModelTest, ARestoredServiceDateKeepsTheVisitsTimeOfDay)
{
    const auto model = openModel();
    ASSERT_TRUE(await(model->save(QByteArray("%PDF-1.4"))));
    EXPECT_EQ(openModel()->serviceDate(), visit.date);

    // Midnight goes in, but after saving and reopening the result is 1 October 2026 at the visit's
    // time of day.
    model->setServiceDate(QDateTime(QDate(2026, 10, 1), QTime(0, 0)));
    ASSERT_TRUE(await(model->save(QByteArray("%PDF-1.4"))));
    const auto reopened = openModel();
    EXPECT_EQ(reopened->serviceDate().toLocalTime().date(), QDate(2026, 10, 1));
    EXPECT_EQ(reopened->serviceDate().toLocalTime().time(), visit.date.toLocalTime().time());
}

// Of the visit's invoices with a saved form the latest wins; among equal times the one listed
// first; an invoice without a form, however new, is passed over. (Two forms on one visit arrive
// only by sync or import, so the list comes from a stand-in repository.)
TEST_F(GenerateClaimViewModelTest, RestoresTheLatestSavedFormAndBreaksTiesByListOrder)
{
    // The forms differ only in their insurer, so the insurer the model ends up with tells which
    // form was restored.
    const auto withForm = [&](Insurer insurer, const QDateTime &updatedAt) {
        InsuranceInvoice invoice = test::makeInvoice(patient.id, visit.id, updatedAt);
        invoice.formDataJSON =
            QStringLiteral(R"({"version":2,"insurerId":"%1","fields":{},"lineItems":[]})").arg(toText(insurer));
        invoice.updatedAt = updatedAt;
        return invoice;
    };
    InsuranceInvoice newestWithoutForm = test::makeInvoice(patient.id, visit.id, at(20));
    const InsuranceInvoice first = withForm(Insurer::mapfreSalud, at(14));
    const InsuranceInvoice second = withForm(Insurer::senasa, at(14));
    const InsuranceInvoice older = withForm(Insurer::arsPrimera, at(13));

    // Opens a new model on exactly the given list, in the given order, and returns the restored
    // claim's id with its insurer.
    const auto restoredFrom = [&](const QList<InsuranceInvoice> &listed) {
        auto listing = std::make_shared<::testing::NiceMock<MockInsuranceInvoiceRepository>>();
        ON_CALL(*listing, fetchByLinkedVisitId(_)).WillByDefault(Return(listed));
        GenerateClaimViewModel::Collaborators parts = collaborators();
        parts.invoiceRepository = listing;
        GenerateClaimViewModel model(visit, patient, allCases<Insurer>(), parts);
        await(model.restoreSavedForm());
        return std::pair{model.savedInvoiceId(), model.insurer()};
    };
    // The invoice at 20 has no form and the one at 13 is older, which leaves two at 14; the one
    // listed first wins. The next check swaps those two, and the result swaps with them.
    EXPECT_EQ(restoredFrom({newestWithoutForm, older, first, second}), std::pair(std::optional(first.id), std::optional(Insurer::mapfreSalud)));
    EXPECT_EQ(restoredFrom({second, first}), std::pair(std::optional(second.id), std::optional(Insurer::senasa)));
    EXPECT_EQ(restoredFrom({newestWithoutForm, older}), std::pair(std::optional(older.id), std::optional(Insurer::arsPrimera)));
    EXPECT_EQ(restoredFrom({newestWithoutForm}).first, std::nullopt);
}

TEST_F(GenerateClaimViewModelTest, AnUnreadableSnapshotKeepsThePrefill)
{
    InsuranceInvoice saved = test::makeInvoice(patient.id, visit.id, at(11));
    saved.formDataJSON = QStringLiteral("{not json");
    invoices->save(saved, true);
    const auto model = openModel();
    // The claim's id is taken even though its form can't be read, so the model stays tied to the
    // stored claim while the fields keep their prefilled values.
    EXPECT_EQ(model->savedInvoiceId(), saved.id);
    EXPECT_EQ(model->patientName(), patient.name);
    EXPECT_FALSE(model->errorMessage().has_value());
}

TEST_F(GenerateClaimViewModelTest, SnapshotsRoundTripWithSortedKeys)
{
    const auto model = openModel();
    const QString text = *model->snapshotJSON();
    // Equal forms must give equal text, so the keys are written in sorted order, which puts fields
    // ahead of insurerId, lineItems and version.
    EXPECT_EQ(*model->snapshotJSON(), text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"fields\":{")));
    const std::optional<ClaimFormSnapshot> snapshot = ClaimFormSnapshot::fromJsonText(text);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->version, 2);
    EXPECT_EQ(snapshot->insurerId, QStringLiteral("humano"));
    EXPECT_EQ(snapshot->lineItems, model->lineItems());
    EXPECT_EQ(snapshot->toJsonText(), text);

    // A higher version number is accepted, and a line item needs no more than its id. An item
    // without an id, or a field whose value is not text, makes the whole snapshot unreadable.
    EXPECT_TRUE(ClaimFormSnapshot::fromJsonText(QStringLiteral(
        R"({"version":3,"insurerId":"","fields":{},"lineItems":[{"id":"6F1C2B3A-0000-4000-8000-000000000001"}]})")));
    EXPECT_FALSE(ClaimFormSnapshot::fromJsonText(QStringLiteral(R"({"version":2,"insurerId":"","fields":{},"lineItems":[{}]})")));
    EXPECT_FALSE(ClaimFormSnapshot::fromJsonText(QStringLiteral(R"({"version":2,"insurerId":"","fields":{"a":1},"lineItems":[]})")));
}

TEST_F(GenerateClaimViewModelTest, KeepsChangedSharedFieldsAsDefaults)
{
    const auto model = openModel();
    EXPECT_TRUE(model->changedFields().isEmpty());
    // Surrounding spaces and line breaks don't count as a change, and neither does setting a value
    // equal to the stored one. A difference in letter case does, as the next edit shows.
    model->setPatientName(QStringLiteral(" María Altagracia Peña Rosario\n"));
    model->setSex(QStringLiteral("F"));
    EXPECT_TRUE(model->changedFields().isEmpty());

    model->setPatientName(QStringLiteral("maría altagracia peña rosario"));
    model->setPhone(QStringLiteral("809-555-0999"));
    model->setCode(QStringLiteral("PSS-9"));
    QList<ClaimLineItem> items = model->lineItems();
    items[0].claimedAmount = QStringLiteral("1,800.00");
    model->setLineItems(items);
    EXPECT_EQ(model->changedFields(),
              (QStringList{QStringLiteral("Patient name"), QStringLiteral("Phone"), QStringLiteral("Clinic code"),
                           QStringLiteral("Price (Consultation)")}));

    ASSERT_TRUE(await(model->saveAsDefaults()));
    EXPECT_EQ(patients->fetch(patient.id)->phone, QStringLiteral("809-555-0999"));
    const ProviderProfile stored = *profiles->fetch();
    // Only the code of the insurer on the form is replaced. The other insurers' codes and the
    // signature must survive, since the profile is shared by all claims.
    EXPECT_EQ(stored.insurerProviderCodes.value(Insurer::humano), QStringLiteral("PSS-9"));
    EXPECT_EQ(stored.insurerProviderCodes.value(Insurer::senasa), QStringLiteral("PSS-SENA"));
    EXPECT_EQ(stored.visitTypePrices.value(VisitType::consultation), QStringLiteral("1,800.00"));
    EXPECT_EQ(stored.signatureImageData, profile.signatureImageData);

    // Nothing changed any more: nothing is written.
    const QUuid current = profiles->fetch()->id;
    ASSERT_TRUE(await(model->saveAsDefaults()));
    EXPECT_EQ(profiles->fetch()->id, current);
}

} // namespace
} // namespace mivra
