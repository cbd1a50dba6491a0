/*
 * Keeps an editable copy of the provider profile and writes it to the repository after a pause in
 * the edits. A setter passes a change function to edit(), which applies it to the copy, remembers
 * it and has scheduleSave() restart the timer; saveIfDue() then starts the write. Remembered
 * changes are dropped once a save holding them succeeds, and a reload replays the rest on the
 * profile it reads. Saves and the destructor's last write share a single-threaded pool, so they
 * run in the order they were queued. Loading has to succeed before edits count.
 */
#include "Profile/ProfileFormModel.h"

#include "ClaimForms/DoctorName.h"
#include "Infrastructure/AppCurrency.h"
#include "Profile/ImageData.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace mivra {

QThreadPool &profileWritePool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool; // lives as long as the process: writes may outlive screens
        // With one thread an older copy of the profile cannot be written after a newer one that
        // was queued later.
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

void waitForProfileWrites()
{
    profileWritePool().waitForDone();
}

// The getters show a blank profile until the first load; since m_loaded is still false, that blank
// is not saved.
ProfileFormModel::ProfileFormModel(std::shared_ptr<ProviderProfileRepository> repository, Clock clock,
                                   QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(std::move(clock))
    , m_profile(blankProfile(nowFrom(m_clock)))
    , m_honorific(DoctorName::defaultTitle())
{
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &ProfileFormModel::saveIfDue);
    refreshInsurerLists();
}

// The queued task owns a copy of the profile and a share of the repository and does not touch the
// model, which is gone by the time it may run.
ProfileFormModel::~ProfileFormModel()
{
    // An edit still waiting for its pause, or whose save failed, is written anyway: closing the
    // page loses nothing.
    if (m_saveDue || m_dirty) {
        (void)QtConcurrent::run(&profileWritePool(), [repository = m_repository, profile = m_profile] {
            // Nobody looks at the returned future, so an exception not caught here would pass
            // unnoticed.
            try {
                repository->save(profile);
            } catch (...) {
                ErrorState::from(std::current_exception()); // logs it
            }
        });
    }
}

ProviderProfile ProfileFormModel::blankProfile(const QDateTime &now)
{
    ProviderProfile profile;
    profile.id = QUuid::createUuid();
    profile.updatedAt = now;
    return profile;
}

void ProfileFormModel::load()
{
    if (m_loaded || m_load.isRunning())
        return;
    m_loadError.clear();
    m_load.run([repository = m_repository] { return repository->fetch(); },
               [this](std::optional<ProviderProfile> stored) { setLoadedProfile(stored); },
               [this](ErrorState error) {
                   m_loadError = error.description;
                   Q_EMIT stateChanged();
               });
    // Sent once the read has been started, so that bindings read isLoading and the cleared error
    // again.
    Q_EMIT stateChanged();
}

// Clears what would make load() return early, after stopping the pending save so it cannot fire
// during the read. m_unstoredEdits is left alone: setLoadedProfile() replays those edits and
// schedules their save. Edits made while the read runs are dropped, as m_loaded is false.
void ProfileFormModel::reload()
{
    m_saveTimer.stop();
    m_saveDue.reset();
    m_load.cancel();
    m_loaded = false;
    load();
}

// When nothing is stored the current copy stays, including any edits it already holds, so there is
// nothing to replay.
void ProfileFormModel::setLoadedProfile(const std::optional<ProviderProfile> &stored)
{
    // Set before the scheduleSave() call at the end, which ignores calls while the model is not
    // loaded.
    m_loaded = true;
    m_dirty = false;
    // The fields show the stored profile again: an earlier failed save has nothing left to retry.
    m_saveError.clear();
    if (stored) {
        m_profile = *stored;
        // Edits not stored yet (a save failed, or was waiting) go onto what is stored now.
        for (const auto &change : std::as_const(m_unstoredEdits))
            change(m_profile);
        // The profile stores the name as one text, so the three parts are split from it again,
        // after the replay has possibly changed it.
        const DoctorName::Parts parts = DoctorName::parse(m_profile.doctorName);
        m_honorific = parts.title;
        m_firstName = parts.firstName;
        m_lastName = parts.lastName;
        refreshInsurerLists();
        Q_EMIT profileChanged();
    }
    Q_EMIT stateChanged();
    // The replayed edits are not in the database yet. Passing the copy itself changes no field and
    // just starts the save delay.
    if (!m_unstoredEdits.isEmpty())
        scheduleSave(m_profile);
}

void ProfileFormModel::scheduleSave(const ProviderProfile &edited)
{
    if (!m_loaded)
        return;
    // An equal profile skips the refresh and profileChanged but still restarts the delay below.
    if (edited != m_profile) {
        m_profile = edited;
        refreshInsurerLists();
        Q_EMIT profileChanged();
    }
    const bool wasDirty = m_dirty;
    m_dirty = true;
    // Each edit moves the due time: edits at 0 and 300 ms give one save at 800 ms. The due time
    // follows m_clock, while the timer runs on real time.
    m_saveDue = nowFrom(m_clock).addMSecs(saveDelay.count());
    m_saveTimer.start(saveDelay);
    if (!wasDirty)
        Q_EMIT stateChanged();
}

void ProfileFormModel::saveIfDue()
{
    if (!m_saveDue)
        return;
    // The timer may fire before the clock reaches the due time: due at 800 and now 650 waits
    // another 150 ms.
    const qint64 remaining = nowFrom(m_clock).msecsTo(*m_saveDue);
    if (remaining > 0) {
        m_saveTimer.start(std::chrono::milliseconds(remaining));
        return;
    }
    // Cleared before the save starts, because the success handler takes a set m_saveDue as a sign
    // of a newer edit.
    m_saveDue.reset();
    startSave();
}

// Does nothing while a save is pending, since that one will write the same copy anyway.
void ProfileFormModel::retrySave()
{
    if (m_loaded && m_dirty && !m_saveDue)
        startSave();
}

void ProfileFormModel::startSave()
{
    // The number of edits contained in the copy being written. With 2 included and a third made
    // during the write, success removes the first 2 and keeps the third for a reload.
    const qsizetype included = m_unstoredEdits.size();
    m_save.run([repository = m_repository, profile = m_profile] { repository->save(profile); },
               [this, included] {
                   m_unstoredEdits.remove(0, std::min(included, m_unstoredEdits.size()));
                   // A newer edit waiting for its own save keeps the changes unsaved.
                   m_dirty = m_saveDue.has_value();
                   m_saveError.clear();
                   Q_EMIT stateChanged();
                   Q_EMIT saved();
               },
               [this](ErrorState error) {
                   // m_dirty and m_unstoredEdits are left untouched, so retrySave() can write
                   // again and a reload can replay the edits.
                   m_saveError = error.description;
                   Q_EMIT stateChanged();
               });
}

// The change may run a second time, later and on another profile, so it must capture its values by
// copy and set fields without relying on the present m_profile.
void ProfileFormModel::edit(const std::function<void(ProviderProfile &)> &change)
{
    // Works on a copy so that scheduleSave() can compare it with m_profile and notice the
    // difference.
    ProviderProfile edited = m_profile;
    change(edited);
    if (m_loaded)
        m_unstoredEdits.append(change);
    scheduleSave(edited);
}

void ProfileFormModel::editName(QString ProfileFormModel::*part, const QString &value)
{
    // Needed although edit() ignores unloaded changes too: the name part below would otherwise
    // change without the profile.
    if (!m_loaded)
        return;
    this->*part = value;
    // Composed now and captured as finished text, so a replay sets this very name even if the
    // parts have been parsed anew since.
    edit([name = DoctorName::compose(m_honorific, m_firstName, m_lastName)](ProviderProfile &profile) {
        profile.doctorName = name;
    });
    Q_EMIT profileChanged(); // the part itself may change while the composed name does not
}

void ProfileFormModel::setHonorific(const QString &value)
{
    // An unchanged part starts no save, unlike the plain field setters below, which restart the
    // delay even for an equal value.
    if (value != m_honorific)
        editName(&ProfileFormModel::m_honorific, value);
}

void ProfileFormModel::setFirstName(const QString &value)
{
    if (value != m_firstName)
        editName(&ProfileFormModel::m_firstName, value);
}

void ProfileFormModel::setLastName(const QString &value)
{
    if (value != m_lastName)
        editName(&ProfileFormModel::m_lastName, value);
}

void ProfileFormModel::setSpecialty(const QString &value)
{
    edit([value](ProviderProfile &profile) { profile.specialty = value; });
}

void ProfileFormModel::setIdentificationNumber(const QString &value)
{
    edit([value](ProviderProfile &profile) { profile.identificationNumber = value; });
}

void ProfileFormModel::setTaxRegistryId(const QString &value)
{
    edit([value](ProviderProfile &profile) { profile.taxRegistryId = value; });
}

void ProfileFormModel::setHealthProviderName(const QString &value)
{
    edit([value](ProviderProfile &profile) { profile.healthProviderName = value; });
}

QUrl ProfileFormModel::signatureSource() const
{
    // Without a signature the bytes are empty, and so is the URL.
    return ImageData::dataUrl(signatureData());
}

QUrl ProfileFormModel::stampSource() const
{
    return ImageData::dataUrl(stampData());
}

void ProfileFormModel::setSignatureData(const QByteArray &png)
{
    edit([png](ProviderProfile &profile) { profile.signatureImageData = png; });
}

void ProfileFormModel::removeSignature()
{
    edit([](ProviderProfile &profile) { profile.signatureImageData.reset(); });
}

void ProfileFormModel::setStampData(const QByteArray &png)
{
    edit([png](ProviderProfile &profile) { profile.stampImageData = png; });
}

void ProfileFormModel::removeStamp()
{
    edit([](ProviderProfile &profile) { profile.stampImageData.reset(); });
}

QString ProfileFormModel::trimmedInsurerSearch() const
{
    return DoctorName::trimmedBlanks(m_insurerSearch);
}

void ProfileFormModel::setInsurerSearch(const QString &text)
{
    if (text == m_insurerSearch)
        return;
    m_insurerSearch = text;
    // Filters the suggestions before the signal, so its handlers already find the new rows.
    refreshInsurerLists();
    Q_EMIT insurerSearchChanged();
}

bool ProfileFormModel::allInsurersAccepted() const
{
    // Compares only the counts, which relies on the accepted list naming no insurer twice.
    return m_profile.acceptedInsurersInCatalogueOrder().size() == allCases<Insurer>().size();
}

QString ProfileFormModel::consultationLabel()
{
    return localizedName(VisitType::consultation);
}

QString ProfileFormModel::currencySymbol()
{
    return QString::fromLatin1(AppCurrency::symbol);
}

QString ProfileFormModel::consultationPrice() const
{
    return m_profile.visitTypePrices.value(VisitType::consultation);
}

void ProfileFormModel::setConsultationPrice(const QString &text)
{
    // Empty text removes the entry instead of storing an empty price; consultationPrice() then
    // returns an empty string.
    edit([text](ProviderProfile &profile) {
        if (text.isEmpty())
            profile.visitTypePrices.remove(VisitType::consultation);
        else
            profile.visitTypePrices.insert(VisitType::consultation, text);
    });
}

void ProfileFormModel::addInsurer(const QString &key)
{
    const std::optional<Insurer> insurer = fromText<Insurer>(key);
    // Checked here as well as in edit(), because the search would otherwise be emptied for an
    // insurer that is not added.
    if (!insurer || !m_loaded)
        return;
    setInsurerSearch(QString());
    edit([insurer](ProviderProfile &profile) {
        profile.acceptedInsurers.append(*insurer);
        // Puts the appended insurer at its catalogue place, so the order of adding does not show.
        profile.acceptedInsurers = profile.acceptedInsurersInCatalogueOrder();
    });
}

void ProfileFormModel::addAllInsurers()
{
    if (!m_loaded)
        return;
    setInsurerSearch(QString());
    edit([](ProviderProfile &profile) { profile.acceptedInsurers = allCases<Insurer>(); });
}

void ProfileFormModel::removeInsurer(const QString &key)
{
    const std::optional<Insurer> insurer = fromText<Insurer>(key);
    if (!insurer)
        return;
    // Only the accepted list changes; insurerDoctorCodes keeps the code, which the suggestion row
    // goes on carrying.
    edit([insurer](ProviderProfile &profile) {
        profile.acceptedInsurers = profile.acceptedInsurersInCatalogueOrder();
        profile.acceptedInsurers.removeAll(*insurer);
    });
}

void ProfileFormModel::setDoctorCode(const QString &key, const QString &code)
{
    const std::optional<Insurer> insurer = fromText<Insurer>(key);
    if (!insurer)
        return;
    edit([insurer, code](ProviderProfile &profile) {
        if (code.isEmpty())
            profile.insurerDoctorCodes.remove(*insurer);
        else
            profile.insurerDoctorCodes.insert(*insurer, code);
    });
}

// Rebuilds both lists from m_profile and the search text, so it has to run after either changes.
// setRows() sorts out what really differs: editing a code alone updates that row without a reset.
void ProfileFormModel::refreshInsurerLists()
{
    const QList<Insurer> accepted = m_profile.acceptedInsurersInCatalogueOrder();
    QList<InsurerListModel::Row> acceptedRows;
    for (Insurer insurer : accepted)
        acceptedRows.append({insurer, true, m_profile.insurerDoctorCodes.value(insurer)});
    m_accepted.setRows(std::move(acceptedRows));

    const QString search = trimmedInsurerSearch();
    QList<InsurerListModel::Row> suggestions;
    for (Insurer insurer : allCases<Insurer>()) {
        // An accepted insurer is never suggested, whatever the search; a removed one returns here
        // if its name matches.
        if (!accepted.contains(insurer) && InsurerOrdering::matches(insurer, search))
            suggestions.append({insurer, false, m_profile.insurerDoctorCodes.value(insurer)});
    }
    m_suggested.setRows(std::move(suggestions));
}

} // namespace mivra
