/*
 * Holds the wizard's fields in memory between one read of the stored profile and one write.
 * Setters mark the fields they change in a bit mask; that mask decides which fields a late read
 * may fill and which ones a write may replace. Reads, writes and drawings run through AsyncCall on
 * copies taken beforehand, and their results come back to handlers that update the members and
 * emit signals. Finish and the closing window both fetch the profile again and merge into it.
 */
#include "Onboarding/OnboardingViewModel.h"

#include "ClaimForms/DoctorName.h"
#include "Profile/ImageData.h"
#include "Profile/ProfileFormModel.h"
#include "Repositories/ProviderProfileRepository.h"

namespace mivra {

// The member order in the class matters here: the blank profile is dated from m_clock, which
// therefore has to be initialised before it. Saves get the profile write pool, unlike the other
// calls.
OnboardingViewModel::OnboardingViewModel(std::shared_ptr<ProviderProfileRepository> repository, Clock clock,
                                         QObject *parent, InvoiceAccountStore *accounts)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(std::move(clock))
    , m_profile(ProfileFormModel::blankProfile(nowFrom(m_clock)))
    , m_honorific(DoctorName::defaultTitle())
    , m_save(this, &profileWritePool())
    , m_accounts(accounts ? accounts : new InvoiceAccountStore())
{
    // A store passed in and one made here are treated alike: both are deleted with the wizard.
    m_accounts->setParent(this);
    connect(m_accounts, &InvoiceAccountStore::statesChanged, this, &OnboardingViewModel::invoiceReadingChanged);
    connect(m_accounts, &InvoiceAccountStore::connectingChanged, this, &OnboardingViewModel::invoiceReadingChanged);
    // A baseline from the blank fields; a successful read replaces it in fill().
    m_storedStampDetails = stampDetails();
    refreshInsurerLists();
}

// A failed read also sets m_loaded, so calling this again does not repeat it; only retryLoad()
// does.
void OnboardingViewModel::load()
{
    if (m_loaded || m_load.isRunning())
        return;
    startLoad();
}

void OnboardingViewModel::retryLoad()
{
    // Tests m_storedRead rather than m_loaded, since the latter is true after a failure as well.
    // Once a read has succeeded, nothing is read again into the fields.
    if (m_storedRead || m_load.isRunning())
        return;
    m_loadError.clear();
    Q_EMIT stateChanged();
    startLoad();
}

void OnboardingViewModel::startLoad()
{
    // The work holds its own share of the repository and does not touch the wizard; only the two
    // handlers do.
    m_load.run([repository = m_repository] { return repository->fetch(); },
               [this](std::optional<ProviderProfile> stored) {
                   if (stored)
                       fill(*stored);
                   // Set even when no profile exists: there is then nothing stored to protect, and
                   // Finish may write every field.
                   m_storedRead = true;
                   m_loaded = true;
                   Q_EMIT stateChanged();
               },
               [this](ErrorState error) {
                   m_loadError = error.description;
                   m_loaded = true; // the doctor may go on; Finish writes only what was typed
                   Q_EMIT stateChanged();
               });
}

// Assigns the members directly instead of through the setters, so filling them does not count as
// an edit.
void OnboardingViewModel::fill(const ProviderProfile &stored)
{
    const unsigned typed = m_editedFields;
    const auto keep = [typed](Field field) { return (typed & field) != 0; };
    // Taken whole, including what the wizard does not show, because applyFields() later starts
    // from it.
    m_profile = stored;
    // One flag covers all three name parts: if only the last name was typed, the stored title and
    // first name are not filled in either.
    if (!keep(nameField)) {
        const DoctorName::Parts name = DoctorName::parse(stored.doctorName);
        m_honorific = name.title;
        m_firstName = name.firstName;
        m_lastName = name.lastName;
    }
    if (!keep(specialtyField))
        m_specialty = stored.specialty;
    if (!keep(identificationField))
        m_identificationNumber = stored.identificationNumber;
    if (!keep(licenseField))
        m_medicalLicenseNumber = stored.medicalLicenseNumber;
    if (!keep(providerNameField))
        m_healthProviderName = stored.healthProviderName;
    if (!keep(taxRegistryField))
        m_taxRegistryId = stored.taxRegistryId;
    if (!keep(phoneField))
        m_clinicPhone = stored.clinicPhone;
    if (!keep(signatureField))
        m_signatureData = stored.signatureImageData;
    if (!keep(stampField)) {
        m_stampData = stored.stampImageData;
        m_stampOrigin = StampOrigin::stored;
    }
    // Has to follow the assignments above, so that a stored stamp counts as up to date until the
    // name, specialty or licence changes from here on.
    m_storedStampDetails = stampDetails();
    if (!keep(insurersField))
        m_accepted = QSet<Insurer>(stored.acceptedInsurers.cbegin(), stored.acceptedInsurers.cend());
    if (!keep(codesField))
        m_codes = stored.insurerDoctorCodes;
    refreshInsurerLists();
    Q_EMIT fieldsChanged();
    Q_EMIT insurersChanged();
}

void OnboardingViewModel::setStep(int step)
{
    // Going forward from step 13 asks for 14, which equals the step count and is refused; going
    // back from 0 asks for -1. The callers need no checks of their own.
    if (step < 0 || step >= stepCount() || step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void OnboardingViewModel::goBack()
{
    setStep(m_step - 1);
}

void OnboardingViewModel::goForward()
{
    setStep(m_step + 1);
}

// At either end the key is still reported as taken although the step stays the same.
bool OnboardingViewModel::handleArrowKey(int key, bool editingText)
{
    if (editingText || (key != Qt::Key_Left && key != Qt::Key_Right))
        return false;
    if (key == Qt::Key_Left)
        goBack();
    else
        goForward();
    return true;
}

void OnboardingViewModel::skip()
{
    m_load.cancel();
    // Set before the signal, so a presenter that closes the window in response finds
    // keepTypedValues() with nothing to do.
    m_ended = true;
    Q_EMIT finished();
}

ProviderProfile OnboardingViewModel::applyFields(ProviderProfile base) const
{
    base.doctorName = doctorName();
    base.specialty = m_specialty;
    base.identificationNumber = m_identificationNumber;
    base.medicalLicenseNumber = m_medicalLicenseNumber;
    base.healthProviderName = m_healthProviderName;
    base.taxRegistryId = m_taxRegistryId;
    base.clinicPhone = m_clinicPhone;
    base.signatureImageData = m_signatureData;
    base.stampImageData = m_stampData;
    // Cleared first, as the loop appends. Walking the enum's cases gives a stable order, which the
    // set itself does not have.
    base.acceptedInsurers.clear();
    for (Insurer insurer : allCases<Insurer>()) {
        if (m_accepted.contains(insurer))
            base.acceptedInsurers.append(insurer);
    }
    base.insurerDoctorCodes = m_codes;
    return base;
}

void OnboardingViewModel::finish()
{
    // A second press while a save is under way is ignored.
    if (m_save.isRunning())
        return;
    m_saveError.clear();
    // The profile is read again right before the save, so a failed first read, or a change
    // made elsewhere meanwhile, never turns the fields this wizard does not show into blanks;
    // after a failed first read only the fields typed here are written.
    m_save.run(
        [repository = m_repository, wizard = applyFields(m_profile), fields = fieldsToWrite()] {
            const std::optional<ProviderProfile> stored = repository->fetch();
            // If the first read failed and only the phone was typed, fields is 64 (bit 6): the
            // phone is replaced and everything else stays as just fetched. Without a stored
            // profile the wizard's version is saved whole.
            const ProviderProfile profile = stored ? withWizardFields(*stored, wizard, fields) : wizard;
            repository->save(profile);
            return profile;
        },
        [this](ProviderProfile saved) {
            m_profile = std::move(saved);
            m_ended = true;
            Q_EMIT stateChanged();
            Q_EMIT finished();
        },
        [this](ErrorState error) {
            m_saveError = error.description;
            Q_EMIT stateChanged();
        });
    // Emitted once the call has been started, so that isSaving is read as true.
    Q_EMIT stateChanged();
}

void OnboardingViewModel::keepTypedValues()
{
    // After Finish or Skip, without edits, or during a running save there is nothing to add.
    // Below, the mask of edited fields is used even after a successful read, unlike in Finish.
    if (m_ended || m_editedFields == 0 || m_save.isRunning())
        return;
    // Written on the profile as stored, like Finish; the result arrives only while the window
    // lives, the write itself finishes before the process ends.
    m_save.run(
        [repository = m_repository, wizard = applyFields(m_profile), fields = m_editedFields] {
            const std::optional<ProviderProfile> stored = repository->fetch();
            repository->save(stored ? withWizardFields(*stored, wizard, fields) : wizard);
        },
        [] {}, [](ErrorState) {});
}

// Static, so it can run inside the save's work without reaching the wizard's members. A mask of 65
// (1 for the name, 64 for the phone) replaces those two fields and returns the rest of base
// unchanged.
ProviderProfile OnboardingViewModel::withWizardFields(ProviderProfile base, const ProviderProfile &wizard,
                                                      unsigned fields)
{
    const auto take = [fields](Field field) { return (fields & field) != 0; };
    if (take(nameField))
        base.doctorName = wizard.doctorName;
    if (take(specialtyField))
        base.specialty = wizard.specialty;
    if (take(identificationField))
        base.identificationNumber = wizard.identificationNumber;
    if (take(licenseField))
        base.medicalLicenseNumber = wizard.medicalLicenseNumber;
    if (take(providerNameField))
        base.healthProviderName = wizard.healthProviderName;
    if (take(taxRegistryField))
        base.taxRegistryId = wizard.taxRegistryId;
    if (take(phoneField))
        base.clinicPhone = wizard.clinicPhone;
    if (take(signatureField))
        base.signatureImageData = wizard.signatureImageData;
    if (take(stampField))
        base.stampImageData = wizard.stampImageData;
    if (take(insurersField))
        base.acceptedInsurers = wizard.acceptedInsurers;
    if (take(codesField))
        base.insurerDoctorCodes = wizard.insurerDoctorCodes;
    return base;
}

// Composed at each call from the three parts, which are the only place the name is kept.
QString OnboardingViewModel::doctorName() const
{
    return DoctorName::compose(m_honorific, m_firstName, m_lastName);
}

void OnboardingViewModel::setField(Field which, QString &field, const QString &value)
{
    // Writing back the same value neither marks an edit nor emits, so a text field bound both ways
    // does not turn a loaded value into a typed one.
    if (field == value)
        return;
    field = value;
    markEdited(which);
    Q_EMIT fieldsChanged();
}

void OnboardingViewModel::markEdited(Field which)
{
    m_edited = true;
    // Bits are only ever added: a field typed and then set back to its old value still counts as
    // edited.
    m_editedFields |= which;
}

QUrl OnboardingViewModel::signatureSource() const
{
    return ImageData::dataUrl(signatureData());
}

void OnboardingViewModel::setSignatureData(const QByteArray &png)
{
    // Empty data is ignored here, not taken as a removal; removeSignature() is the way to clear
    // it.
    if (png.isEmpty() || m_signatureData == png)
        return;
    m_signatureData = png;
    markEdited(signatureField);
    Q_EMIT fieldsChanged();
}

void OnboardingViewModel::removeSignature()
{
    if (!m_signatureData)
        return;
    m_signatureData.reset();
    // A removal is an edit too; without the mark, the stored signature would survive a save that
    // writes only changed fields.
    markEdited(signatureField);
    Q_EMIT fieldsChanged();
}

// A stamp that is not the doctor's edit is still held in m_stampData, so Finish stores it once the
// profile has been read, while keepTypedValues() leaves it out unless the doctor changed the stamp
// at some point.
void OnboardingViewModel::setStampData(const QByteArray &png, bool byDoctor, bool generated)
{
    const std::optional<QByteArray> stamp = png.isEmpty() ? std::nullopt : std::optional<QByteArray>(png);
    // The same bytes again leave the origin as it was, so a stored stamp handed back unchanged
    // stays a stored one.
    if (m_stampData == stamp)
        return;
    m_stampData = stamp;
    m_stampOrigin = generated ? StampOrigin::generated : StampOrigin::uploaded;
    // A stamp made from the details is no edit of the doctor's: looking at the step asks nothing.
    if (byDoctor)
        markEdited(stampField);
    Q_EMIT fieldsChanged();
}

QStringList OnboardingViewModel::stampDetails() const
{
    return {doctorName(), m_specialty, m_medicalLicenseNumber};
}

QByteArray OnboardingViewModel::keptStamp() const
{
    // A stored stamp made for one specialty is dropped once the specialty is edited, because the
    // lists then differ; restoring the old text makes it valid again. A generated stamp is not
    // kept in any case.
    const bool kept = m_stampOrigin == StampOrigin::uploaded
        || (m_stampOrigin == StampOrigin::stored && stampDetails() == m_storedStampDetails);
    return kept ? stampData() : QByteArray();
}

void OnboardingViewModel::setInsurerSearch(const QString &text)
{
    if (text == m_insurerSearch)
        return;
    m_insurerSearch = text;
    refreshInsurerLists();
    Q_EMIT insurersChanged();
}

void OnboardingViewModel::toggleInsurer(const QString &key)
{
    const std::optional<Insurer> chosen = fromText<Insurer>(key);
    if (!chosen)
        return;
    const Insurer insurer = *chosen;
    // remove() answers whether the insurer was in the set, so a single call tells taking it out
    // from putting it in. Its doctor code is left alone either way.
    if (!m_accepted.remove(insurer))
        m_accepted.insert(insurer);
    markEdited(insurersField);
    refreshInsurerLists();
    Q_EMIT insurersChanged();
    // The insurers are part of previewKey, which QML re-reads on this signal.
    Q_EMIT fieldsChanged();
}

void OnboardingViewModel::setDoctorCode(const QString &key, const QString &code)
{
    const std::optional<Insurer> insurer = fromText<Insurer>(key);
    if (!insurer)
        return;
    // Compared after the change, so removing a code that was not there, or typing the same one,
    // marks no edit.
    const QMap<Insurer, QString> before = m_codes;
    if (DoctorName::trimmedBlanks(code).isEmpty())
        m_codes.remove(*insurer);
    else
        m_codes.insert(*insurer, code);
    if (m_codes == before)
        return;
    markEdited(codesField);
    refreshInsurerLists();
    Q_EMIT insurersChanged();
    Q_EMIT fieldsChanged();
}

void OnboardingViewModel::refreshInsurerLists()
{
    const QString search = DoctorName::trimmedBlanks(m_insurerSearch);
    QList<InsurerListModel::Row> filtered;
    QList<InsurerListModel::Row> accepted;
    // One pass over the sorted cases fills both lists, so both are in display-name order. The
    // search narrows only the first; accepted insurers stay in the second whatever is typed.
    for (Insurer insurer : InsurerOrdering::byDisplayName(allCases<Insurer>())) {
        const bool isAccepted = m_accepted.contains(insurer);
        const QString code = m_codes.value(insurer);
        if (InsurerOrdering::matches(insurer, search))
            filtered.append({insurer, isAccepted, code});
        if (isAccepted)
            accepted.append({insurer, true, code});
    }
    m_filtered.setRows(std::move(filtered));
    m_acceptedByName.setRows(std::move(accepted));
}

OnboardingExampleRenderer::DoctorContext OnboardingViewModel::doctorContext() const
{
    // Filled by position, and the first four members are all strings: a swapped pair would compile
    // and print in the wrong place.
    return {doctorName(), m_specialty,     m_healthProviderName, m_identificationNumber,
            m_signatureData, m_stampData, m_codes};
}

QDate OnboardingViewModel::today() const
{
    // The day is taken in local time: at UTC-4, 21:00 on the 5th is already 01:00 on the 6th in
    // UTC, and the examples should say the 5th.
    return nowFrom(m_clock).toLocalTime().date();
}

QString OnboardingViewModel::previewKey() const
{
    QStringList insurers;
    for (Insurer insurer : m_accepted)
        insurers.append(toText(insurer));
    // A QSet has no fixed order; unsorted, the same choice of insurers could give different keys
    // and cause needless drawing.
    insurers.sort();
    QStringList codes;
    for (auto code = m_codes.cbegin(); code != m_codes.cend(); ++code)
        codes.append(toText(code.key()) + u'=' + code.value());
    codes.sort();
    // Images enter by their size in bytes, 0 for none, which keeps the key short.
    return QStringList{insurers.join(u'|'), doctorName(), m_specialty,
                       QString::number(m_signatureData ? m_signatureData->size() : 0),
                       QString::number(m_stampData ? m_stampData->size() : 0), codes.join(u',')}
        .join(QChar(0x2022));
}

QUrl OnboardingViewModel::sampleClaimSource() const
{
    return ImageData::dataUrl(m_sampleClaim.value_or(QByteArray()));
}

void OnboardingViewModel::loadSampleClaim()
{
    // Later edits do not redraw a sample that is already there. The insurer below is fixed, so the
    // sample does not depend on which ones were accepted.
    if (m_sampleClaim || m_sample.isRunning())
        return;
    m_sample.run(
        [doctor = doctorContext(), date = OnboardingExampleRenderer::shortDate(today())] {
            return OnboardingExampleRenderer::renderClaimExample(Insurer::senasa, date, doctor);
        },
        [this](std::optional<QByteArray> png) {
            if (!png)
                return; // the next showing of the step tries again
            m_sampleClaim = std::move(png);
            Q_EMIT examplesChanged();
        },
        [](ErrorState) {});
}

void OnboardingViewModel::loadExamplePreviews()
{
    m_previewsLoading = true;
    Q_EMIT examplesChanged();
    QList<Insurer> insurers;
    // Taken from the sorted list rather than the set, so the cards appear in display-name order.
    for (const InsurerListModel::Row &row : m_acceptedByName.rows())
        insurers.append(row.insurer);
    m_examples.run(
        [insurers, doctor = doctorContext(), day = today()] {
            return OnboardingExampleRenderer::renderClaimExamples(insurers, doctor, day);
        },
        [this](QList<OnboardingExampleRenderer::PreviewItem> items) {
            m_examplePreviews = std::move(items);
            m_previewsLoading = false;
            Q_EMIT examplesChanged();
        },
        [this](ErrorState) {
            // Only the flag is reset: pictures from an earlier successful drawing stay on show.
            m_previewsLoading = false;
            Q_EMIT examplesChanged();
        });
}

void OnboardingViewModel::loadProcedureExamples()
{
    // An empty result counts as not drawn, so the next call tries again.
    if (!m_procedureExamples.isEmpty() || m_procedures.isRunning())
        return;
    m_procedures.run(
        [doctor = doctorContext(), day = today()] {
            return OnboardingExampleRenderer::renderProcedureExamples(doctor, day);
        },
        [this](QList<OnboardingExampleRenderer::PreviewItem> items) {
            m_procedureExamples = std::move(items);
            Q_EMIT examplesChanged();
        },
        [](ErrorState) {});
}

QVariantList OnboardingViewModel::previewList(const QList<OnboardingExampleRenderer::PreviewItem> &items)
{
    QVariantList list;
    for (const OnboardingExampleRenderer::PreviewItem &item : items)
        list.append(QVariantMap{{QStringLiteral("title"), item.title},
                                {QStringLiteral("source"), ImageData::dataUrl(item.png)}});
    return list;
}

namespace {

// The account's name as its card shows it.
QString accountName(ConnectedInvoiceEngine vendor)
{
    return vendor == ConnectedInvoiceEngine::claude ? QStringLiteral("Claude") : QStringLiteral("ChatGPT");
}

} // namespace

QString OnboardingViewModel::invoiceReadingSummary() const
{
    using Status = InvoiceAccountStore::Status;
    const auto connected = [this](ConnectedInvoiceEngine vendor) {
        const Status status = m_accounts->state(vendor).status;
        // An account that could be upgraded is already usable as connected for the summary.
        return status == Status::connected || status == Status::upgradeAvailable;
    };
    const QString claude = accountName(ConnectedInvoiceEngine::claude);
    const QString chatGPT = accountName(ConnectedInvoiceEngine::codex);
    // Tested before the loop, which returns at the first connected account and would name only one
    // of the two.
    if (connected(ConnectedInvoiceEngine::claude) && connected(ConnectedInvoiceEngine::codex))
        //: Summary: invoice reading row, both AI accounts connected in the wizard
        return tr("%1 and %2 connected").arg(claude, chatGPT);
    for (const ConnectedInvoiceEngine vendor : {ConnectedInvoiceEngine::claude, ConnectedInvoiceEngine::codex}) {
        if (connected(vendor))
            //: Summary: invoice reading row, the AI account connected in the wizard
            return tr("%1 connected").arg(accountName(vendor));
    }
    // Reached only when neither account is connected: one connected account is reported even while
    // the other is still being set up.
    if (const std::optional<ConnectedInvoiceEngine> vendor = m_accounts->connectingVendor())
        //: Summary: invoice reading row, the AI account is still being set up
        return tr("Connecting %1…").arg(accountName(*vendor));
    //: Summary: invoice reading row
    return tr("Later in Settings");
}

} // namespace mivra
