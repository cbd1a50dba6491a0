#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/Clock.h"
#include "Domain/CustomTimelineTemplate.h"
#include "FollowUps/CustomTimelineFormModel.h"
#include "FollowUps/PregnancyFormModel.h"
#include "FollowUps/ReminderDraft.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class ClinicalTimelineRepository;
class CustomTimelineTemplateRepository;

// The new follow-up sheet of one patient: three drafts (reminder, pregnancy, custom timeline)
// kept across tab switches, when Create is enabled, and create(), which turns the shown tab's
// draft into records and stores them. A finished creation emits created() (the sheet closes); a
// failed store keeps the sheet open with the drafts and shows why. A retry after a failure
// rewrites the records stored before it under the same ids instead of adding copies.
// GUI thread; stores run on the pool.
class NewFollowUpViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the follow-up screens")

    // "reminder", "pregnancy" or "custom".
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY reminderChanged)
    Q_PROPERTY(int reasonCharacterCount READ reasonCharacterCount NOTIFY reminderChanged)
    // "" or "control", "results", "call".
    Q_PROPERTY(QString category READ category NOTIFY reminderChanged)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    // "nextWeek", "nextMonth", "sixMonths" or "custom".
    Q_PROPERTY(QString dateShortcut READ dateShortcut NOTIFY reminderChanged)
    Q_PROPERTY(QVariantList dateShortcuts READ dateShortcuts CONSTANT)
    Q_PROPERTY(QDateTime reminderDate READ reminderDate NOTIFY reminderChanged)
    Q_PROPERTY(mivra::PregnancyFormModel *pregnancy READ pregnancy CONSTANT)
    Q_PROPERTY(mivra::CustomTimelineFormModel *custom READ custom CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool showingMultiMethodDialog READ showingMultiMethodDialog NOTIFY showingMultiMethodDialogChanged)
    Q_PROPERTY(bool createDisabled READ createDisabled NOTIFY createStateChanged)
    Q_PROPERTY(QString footerHint READ footerHint NOTIFY createStateChanged)
    Q_PROPERTY(QString createButtonTitle READ createButtonTitle NOTIFY createStateChanged)
    Q_PROPERTY(QString trackOnlyText READ trackOnlyText NOTIFY createStateChanged)
    Q_PROPERTY(QString trackAllText READ trackAllText NOTIFY createStateChanged)
    // Something was entered in one of the drafts: closing the sheet other than by Cancel asks first.
    Q_PROPERTY(bool hasEdits READ hasEdits NOTIFY hasEditsChanged)
    // Why the last creation failed; empty otherwise.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    enum class Tab { reminder, pregnancy, custom };

    struct Stores {
        std::shared_ptr<ClinicalTimelineRepository> timelines;
        std::shared_ptr<CustomTimelineTemplateRepository> templates;
    };

    NewFollowUpViewModel(QUuid patientId, Tab tab, Stores stores, Clock clock, Calendar calendar,
                         QObject *parent = nullptr);

    static std::optional<Tab> tabFromText(const QString &text);

    // The patient every record of the sheet is stored for.
    const QUuid &patientId() const { return m_patientId; }

    QString tab() const;
    QString reasonText() const { return m_reminder.reasonText; }
    int reasonCharacterCount() const;
    QString category() const;
    QVariantList categories() const;
    QString dateShortcut() const;
    QVariantList dateShortcuts() const;
    QDateTime reminderDate() const { return m_reminder.resolvedDate(now(), m_calendar); }
    PregnancyFormModel *pregnancy() { return &m_pregnancy; }
    CustomTimelineFormModel *custom() { return &m_custom; }
    bool saving() const { return m_saving; }
    bool showingMultiMethodDialog() const { return m_showingMultiMethodDialog; }
    bool createDisabled() const;
    QString footerHint() const;
    QString createButtonTitle() const;
    QString trackOnlyText() const;
    QString trackAllText() const;
    QString errorMessage() const { return m_errorMessage; }
    bool hasEdits() const;

    const ReminderDraft &reminder() const { return m_reminder; }

    Q_INVOKABLE void selectTab(const QString &tab);
    // Keeps the reason within the note's limit as it is typed; returns what the field shows.
    Q_INVOKABLE QString setReasonText(const QString &text);
    // The chosen chip again clears the category.
    Q_INVOKABLE void selectCategory(const QString &category);
    Q_INVOKABLE void selectDateShortcut(const QString &shortcut);
    // A date picked in the field: it becomes the custom date.
    Q_INVOKABLE void pickReminderDate(const QDateTime &date);

    Q_INVOKABLE void create();
    Q_INVOKABLE void trackOnlySelectedMethod();
    Q_INVOKABLE void trackAllCompleteMethods();
    Q_INVOKABLE void cancelMultiMethodDialog();
    Q_INVOKABLE void dismissError();

Q_SIGNALS:
    void tabChanged();
    void reminderChanged();
    void savingChanged();
    void showingMultiMethodDialogChanged();
    void createStateChanged();
    void errorMessageChanged();
    void hasEditsChanged();
    // Every record was stored: the presenter refreshes and the sheet closes.
    void created();

private:
    struct Batch {
        QList<ClinicalTimeline> timelines;
        std::optional<CustomTimelineTemplate> customTemplate;
    };

    QDateTime now() const { return nowFrom(m_clock); }
    void setSaving(bool saving);
    void setShowingMultiMethodDialog(bool showing);
    void setErrorMessage(const QString &message);
    // The id of a record of this sheet, the same on every attempt.
    QUuid recordId(const QString &key);
    ClinicalTimeline reminderRecord();
    Batch pregnancyBatch(const QList<PregnancyDatingMethod> &methods);
    Batch customBatch();
    void store(Batch batch);

    QUuid m_patientId;
    Tab m_tab;
    Stores m_stores;
    Clock m_clock;
    Calendar m_calendar;
    ReminderDraft m_reminder;
    PregnancyFormModel m_pregnancy;
    CustomTimelineFormModel m_custom;
    bool m_saving = false;
    bool m_showingMultiMethodDialog = false;
    bool m_formsEdited = false; // the pregnancy or custom timeline form was edited
    QString m_errorMessage;
    QHash<QString, QUuid> m_recordIds;
    AsyncCall m_store{this};
};

} // namespace mivra
