/*
 * Drives a form with three tabs: setters change a draft and emit a signal, and the constructor
 * wires those signals into createStateChanged and hasEditsChanged, after which the derived
 * properties are reread. create() takes one branch per tab, builds a Batch of records and hands it
 * to store(). With two or more complete pregnancy methods it stops at a dialog first, and
 * trackOnlySelectedMethod() or trackAllCompleteMethods() carries on. store() runs the saves in the
 * background and ends in either created() or an error message. The ids in m_recordIds outlive a
 * failed attempt, which ties a retry to it.
 */
#include "FollowUps/NewFollowUpViewModel.h"

#include "Clinical/FollowUpReminderNote.h"
#include "Domain/ClinicalTimelineType.h"
#include "FollowUps/BlankText.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/AppLogger.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/CustomTimelineTemplateRepository.h"

#include <QCoreApplication>

namespace mivra {

namespace {

using Shortcut = ReminderDraft::DateShortcut;

// The order here is the order of the list given to QML. selectDateShortcut() also searches this
// array, so a shortcut left out could be neither offered nor chosen by its text.
constexpr Shortcut allShortcuts[] = {Shortcut::nextWeek, Shortcut::nextMonth, Shortcut::sixMonths, Shortcut::custom};
constexpr ReminderCategory allCategories[] = {ReminderCategory::control, ReminderCategory::results,
                                              ReminderCategory::call};

// These texts work in both directions: dateShortcuts() hands them out as values and
// selectDateShortcut() compares against them. Changing one here keeps both in step, but QML that
// spells it out must follow.
QString shortcutText(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::nextWeek:
        return QStringLiteral("nextWeek");
    case Shortcut::nextMonth:
        return QStringLiteral("nextMonth");
    case Shortcut::sixMonths:
        return QStringLiteral("sixMonths");
    case Shortcut::custom:
        return QStringLiteral("custom");
    }
    return {};
}

} // namespace

// Members are initialised in the order the header declares them, and this list depends on it:
// m_clock must be set before m_reminder, m_pregnancy and m_custom read it, and m_stores before
// m_custom takes the templates. The parameters clock and stores are moved from, so later
// initialisers use the members.
NewFollowUpViewModel::NewFollowUpViewModel(QUuid patientId, Tab tab, Stores stores, Clock clock, Calendar calendar,
                                           QObject *parent)
    : QObject(parent)
    , m_patientId(patientId)
    , m_tab(tab)
    , m_stores(std::move(stores))
    , m_clock(std::move(clock))
    , m_calendar(calendar)
    , m_reminder(nowFrom(m_clock))
    , m_pregnancy(patientId, m_clock, calendar)
    , m_custom(nowFrom(m_clock), calendar, m_stores.templates)
{
    // The button, hint and track texts depend on the forms, the reminder, the tab and the saving
    // flag, so all five sources feed one notify signal. A new input to createDisabled() or those
    // texts needs a connection here too.
    connect(&m_pregnancy, &PregnancyFormModel::changed, this, &NewFollowUpViewModel::createStateChanged);
    connect(&m_custom, &CustomTimelineFormModel::changed, this, &NewFollowUpViewModel::createStateChanged);
    connect(this, &NewFollowUpViewModel::reminderChanged, this, &NewFollowUpViewModel::createStateChanged);
    connect(this, &NewFollowUpViewModel::tabChanged, this, &NewFollowUpViewModel::createStateChanged);
    connect(this, &NewFollowUpViewModel::savingChanged, this, &NewFollowUpViewModel::createStateChanged);
    const auto formEdited = [this] {
        // The state is read before the flag is set, so the signal goes out only on the step from
        // no edits to edits. The flag is not cleared again, so undoing a form edit by hand still
        // leaves hasEdits() true.
        const bool before = hasEdits();
        m_formsEdited = true;
        if (!before)
            Q_EMIT hasEditsChanged();
    };
    connect(&m_pregnancy, &PregnancyFormModel::changed, this, formEdited);
    connect(&m_custom, &CustomTimelineFormModel::changed, this, formEdited);
    // The reminder counts as edited while it differs from a fresh one.
    connect(this, &NewFollowUpViewModel::reminderChanged, this, [this, edited = false]() mutable {
        // The setters change the draft before they emit, so the earlier state can no longer be
        // computed here; the lambda keeps the last state it saw in its own variable. Typing a
        // first letter goes from false to true and emits, a second letter emits nothing, and
        // clearing the field goes back to false and emits again, provided nothing else was edited.
        if (hasEdits() != edited) {
            edited = hasEdits();
            Q_EMIT hasEditsChanged();
        }
    });
}

bool NewFollowUpViewModel::hasEdits() const
{
    // The custom date needs no test of its own, because pickReminderDate() also switches the
    // shortcut to custom, which differs from nextWeek.
    return m_formsEdited || !m_reminder.reasonText.isEmpty() || m_reminder.selectedQuickCategory
           || m_reminder.dateShortcut != ReminderDraft::DateShortcut::nextWeek;
}

// Reverse of tab(): the match is exact, including case, and other text gives no tab. The texts in
// both functions must stay the same.
std::optional<NewFollowUpViewModel::Tab> NewFollowUpViewModel::tabFromText(const QString &text)
{
    if (text == u"reminder")
        return Tab::reminder;
    if (text == u"pregnancy")
        return Tab::pregnancy;
    if (text == u"custom")
        return Tab::custom;
    return std::nullopt;
}

QString NewFollowUpViewModel::tab() const
{
    switch (m_tab) {
    case Tab::reminder:
        return QStringLiteral("reminder");
    case Tab::pregnancy:
        return QStringLiteral("pregnancy");
    case Tab::custom:
        return QStringLiteral("custom");
    }
    return {};
}

int NewFollowUpViewModel::reasonCharacterCount() const
{
    return int(ReminderText::characterCount(m_reminder.reasonText));
}

QString NewFollowUpViewModel::category() const
{
    return m_reminder.selectedQuickCategory ? toText(*m_reminder.selectedQuickCategory) : QString();
}

QVariantList NewFollowUpViewModel::categories() const
{
    QVariantList list;
    for (const ReminderCategory category : allCategories)
        list.append(QVariantMap{{QStringLiteral("value"), toText(category)},
                                {QStringLiteral("label"), ReminderText::categoryLabel(category)}});
    return list;
}

QString NewFollowUpViewModel::dateShortcut() const
{
    return shortcutText(m_reminder.dateShortcut);
}

QVariantList NewFollowUpViewModel::dateShortcuts() const
{
    QVariantList list;
    for (const Shortcut shortcut : allShortcuts)
        list.append(QVariantMap{{QStringLiteral("value"), shortcutText(shortcut)},
                                {QStringLiteral("label"), ReminderText::dateShortcutLabel(shortcut)}});
    return list;
}

bool NewFollowUpViewModel::createDisabled() const
{
    // A running store blocks every tab. As create() asks this function first, a second tap cannot
    // start another store while one is under way.
    if (m_saving)
        return true;
    switch (m_tab) {
    case Tab::reminder:
        return isBlankText(m_reminder.reasonText);
    case Tab::pregnancy:
        // Only the selected method has to be complete here; other complete methods matter later,
        // when create() decides whether to ask.
        return !m_pregnancy.isComplete(m_pregnancy.draft().method);
    case Tab::custom:
        return isBlankText(m_custom.draft().name) || m_custom.draft().problem().has_value();
    }
    return true;
}

QString NewFollowUpViewModel::footerHint() const
{
    switch (m_tab) {
    case Tab::reminder:
        //: Reminder footer hint
        return QCoreApplication::translate("FollowUps", "You'll be notified automatically.");
    case Tab::pregnancy:
        //: Pregnancy footer hint
        return QCoreApplication::translate("FollowUps", "The plan follows the dating method.");
    case Tab::custom:
        return m_custom.draft().saveAsTemplate
                   //: Custom footer hint, saving as template
                   ? QCoreApplication::translate("FollowUps", "Will be saved as a reusable template.")
                   //: Custom footer hint, not saving as template
                   : QCoreApplication::translate("FollowUps", "For this patient only.");
    }
    return {};
}

QString NewFollowUpViewModel::createButtonTitle() const
{
    if (m_tab == Tab::reminder) {
        //: Create reminder button
        return QCoreApplication::translate("FollowUps", "Create");
    }
    if (m_tab == Tab::custom && m_custom.draft().saveAsTemplate) {
        //: Save template and start tracking button
        return QCoreApplication::translate("FollowUps", "Save and start");
    }
    //: Start tracking button
    return QCoreApplication::translate("FollowUps", "Start tracking");
}

QString NewFollowUpViewModel::trackOnlyText() const
{
    //: Track only the currently selected dating method
    return QCoreApplication::translate("FollowUps", "Track only %1").arg(PregnancyDraft::methodLabel(m_pregnancy.draft().method));
}

// Qt replaces %n with the number of complete methods and uses it to pick the plural form of the
// translation, so the count must be passed as the last argument.
QString NewFollowUpViewModel::trackAllText() const
{
    //: Track all completed dating methods as separate timelines
    return QCoreApplication::translate("FollowUps", "Track the %n methods separately", nullptr,
                                       int(m_pregnancy.completeMethods().size()));
}

void NewFollowUpViewModel::selectTab(const QString &tab)
{
    const std::optional<Tab> chosen = tabFromText(tab);
    // Unknown text and the tab already shown are both ignored. The drafts are not touched, so each
    // tab's entries are still there on return.
    if (!chosen || *chosen == m_tab)
        return;
    m_tab = *chosen;
    Q_EMIT tabChanged();
}

QString NewFollowUpViewModel::setReasonText(const QString &text)
{
    // The limit can reject the whole edit, in which case kept equals the current text and no
    // signal goes out. The field then still holds what was typed, and the caller must put the
    // returned text back into it.
    const QString kept = ReminderText::limitedNoteEdit(m_reminder.reasonText, text);
    if (kept != m_reminder.reasonText) {
        m_reminder.reasonText = kept;
        Q_EMIT reminderChanged();
    }
    return kept;
}

void NewFollowUpViewModel::selectCategory(const QString &category)
{
    const std::optional<ReminderCategory> chosen = fromText<ReminderCategory>(category);
    // Comparing the two optionals gives the toggle: "call" after "call" clears the category, while
    // "results" after "call" replaces it. Text that names no category arrives as an empty optional
    // and clears it as well.
    m_reminder.selectedQuickCategory = chosen == m_reminder.selectedQuickCategory ? std::nullopt : chosen;
    Q_EMIT reminderChanged();
}

void NewFollowUpViewModel::selectDateShortcut(const QString &shortcut)
{
    // Text that matches no shortcut falls out of the loop, with the draft unchanged and no signal
    // sent.
    for (const Shortcut candidate : allShortcuts) {
        if (shortcutText(candidate) == shortcut) {
            m_reminder.dateShortcut = candidate;
            Q_EMIT reminderChanged();
            return;
        }
    }
}

void NewFollowUpViewModel::pickReminderDate(const QDateTime &date)
{
    if (!date.isValid())
        return;
    // Date and shortcut are both set before the single signal, so a listener does not see the new
    // date paired with the old shortcut.
    m_reminder.customDate = date;
    m_reminder.dateShortcut = Shortcut::custom;
    Q_EMIT reminderChanged();
}

void NewFollowUpViewModel::create()
{
    // QML can call this whatever the button shows, so the condition is tested again here.
    if (createDisabled())
        return;
    // The old message goes before the new attempt. Without this, a repeat of the same failure
    // would set an equal text and setErrorMessage() would emit nothing.
    setErrorMessage({});
    switch (m_tab) {
    case Tab::reminder:
        store({{reminderRecord()}, std::nullopt});
        return;
    case Tab::pregnancy:
        // With, say, last period and sonogram both complete, the count is 2 and nothing is stored
        // until the dialog is answered. With a count below 2 the selected method is the one
        // stored, since createDisabled() has already required it to be complete.
        if (m_pregnancy.completeMethods().size() >= 2) {
            setShowingMultiMethodDialog(true);
            return;
        }
        store(pregnancyBatch({m_pregnancy.draft().method}));
        return;
    case Tab::custom:
        store(customBatch());
        return;
    }
}

void NewFollowUpViewModel::trackOnlySelectedMethod()
{
    setShowingMultiMethodDialog(false);
    store(pregnancyBatch({m_pregnancy.draft().method}));
}

void NewFollowUpViewModel::trackAllCompleteMethods()
{
    setShowingMultiMethodDialog(false);
    store(pregnancyBatch(m_pregnancy.completeMethods()));
}

void NewFollowUpViewModel::cancelMultiMethodDialog()
{
    setShowingMultiMethodDialog(false);
}

void NewFollowUpViewModel::dismissError()
{
    setErrorMessage({});
}

// The id is made on the first request for a key and then kept as long as this object lives. A
// second attempt with "reminder" therefore gets the first attempt's id. Each record of one batch
// needs its own key, or two records would share an id.
QUuid NewFollowUpViewModel::recordId(const QString &key)
{
    auto found = m_recordIds.constFind(key);
    if (found == m_recordIds.cend())
        found = m_recordIds.insert(key, QUuid::createUuid());
    return *found;
}

ClinicalTimeline NewFollowUpViewModel::reminderRecord()
{
    ClinicalTimeline record;
    record.id = recordId(QStringLiteral("reminder"));
    record.patientId = m_patientId;
    record.type = ClinicalTimelineTypeStorage::followUp;
    record.referenceDate = now();
    // The target is resolved from the reference date just stored in the record, not from a new
    // clock reading, so both rest on the same moment.
    record.targetDate = m_reminder.resolvedDate(record.referenceDate, m_calendar);
    record.createdAt = now();
    record.updatedAt = now();
    record.note = FollowUpReminderNote::truncated(m_reminder.reasonText);
    record.reminderCategory = m_reminder.selectedQuickCategory;
    return record;
}

NewFollowUpViewModel::Batch NewFollowUpViewModel::pregnancyBatch(const QList<PregnancyDatingMethod> &methods)
{
    Batch batch;
    for (const PregnancyDatingMethod method : methods) {
        std::optional<ClinicalTimeline> record = m_pregnancy.draft().timeline(method, m_patientId, now(), m_calendar);
        if (!record)
            continue; // this method's own entries date no pregnancy
        // The method is part of the key, so timelines for several methods get different ids, and
        // each method finds its own id again on a retry. This replaces the id the timeline was
        // built with.
        record->id = recordId(QStringLiteral("pregnancy:") + toText(method));
        batch.timelines.append(*record);
    }
    return batch;
}

NewFollowUpViewModel::Batch NewFollowUpViewModel::customBatch()
{
    const CustomTimelineDraft &draft = m_custom.draft();
    // The mode decides which half of the record is filled: recurring gets a recurrence rule, any
    // other mode gets milestones. The other field keeps its default.
    const bool recurring = draft.mode == CustomTimelineDetails::Mode::recurring;
    ClinicalTimeline record;
    record.id = recordId(QStringLiteral("custom"));
    record.patientId = m_patientId;
    record.type = ClinicalTimelineTypeStorage::custom;
    record.referenceDate = draft.startDate;
    record.targetDate = draft.endDate;
    record.createdAt = now();
    record.updatedAt = now();
    record.note = FollowUpReminderNote::truncated(draft.name);
    record.customMode = draft.mode;
    if (recurring)
        record.customRecurrenceRule = draft.recurrenceRule();
    else
        record.customMilestones = draft.convertedMilestones();

    Batch batch{{record}, std::nullopt};
    if (draft.saveAsTemplate) {
        // Milestones and rule are copied from the record, so the template carries the same half
        // that was filled there. The name comes from the draft in full, while the record's note
        // holds it truncated. The template has its own id key and stays separate from the
        // timeline.
        CustomTimelineTemplate saved;
        saved.id = recordId(QStringLiteral("template"));
        saved.name = draft.name;
        saved.mode = draft.mode;
        saved.milestones = record.customMilestones;
        saved.recurrenceRule = record.customRecurrenceRule;
        saved.createdAt = now();
        saved.updatedAt = now();
        batch.customTemplate = saved;
    }
    return batch;
}

void NewFollowUpViewModel::store(Batch batch)
{
    if (m_tab == Tab::custom) {
        // createDisabled() tests the same condition but gives no reason; here, at the last point
        // before storing, the problem's text is shown and nothing is saved.
        if (const std::optional<QString> problem = m_custom.draft().problem()) {
            setErrorMessage(*problem);
            return;
        }
    }
    // Set before the work starts, so createDisabled() is already true while the saves run. Both
    // callbacks must clear it, or the form would stay locked.
    setSaving(true);
    m_store.run(
        [timelines = m_stores.timelines, templates = m_stores.templates, batch = std::move(batch)] {
            // In order, each only after the one before it is stored: a template never without
            // its timeline.
            for (const ClinicalTimeline &timeline : batch.timelines)
                timelines->save(timeline);
            if (batch.customTemplate)
                templates->save(*batch.customTemplate, true);
        },
        [this] {
            // The flag is cleared before created() goes out, so a listener that reacts at once no
            // longer finds the form saving.
            setSaving(false);
            Q_EMIT created();
        },
        [this](const std::exception_ptr &error) {
            // An exception from one save skips the rest, and saves already done are not undone
            // here. If the second of two timelines fails, the first stays stored, and a retry
            // saves both again under their kept ids.
            setSaving(false);
            AppLogger::shared().error(QStringLiteral("database"), QStringLiteral("NewFollowUpSheet create failed"), error);
            //: New follow-up sheet: the follow-up could not be stored; the reason follows
            setErrorMessage(QCoreApplication::translate("FollowUps", "The follow-up could not be saved: %1")
                                .arg(AppError::localizedDescription(error)));
        });
}

void NewFollowUpViewModel::setSaving(bool saving)
{
    // Emitting only on a real change matters here because savingChanged also triggers
    // createStateChanged, and with it a reread of the button and hint properties.
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void NewFollowUpViewModel::setShowingMultiMethodDialog(bool showing)
{
    if (m_showingMultiMethodDialog == showing)
        return;
    m_showingMultiMethodDialog = showing;
    Q_EMIT showingMultiMethodDialogChanged();
}

void NewFollowUpViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace mivra
