#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class ClinicalTimelineService;

// The detail sheet of one follow-up, in the view of its kind: a pregnancy (due date, gestational
// age, trimester, dating data, the six milestones), a custom timeline (dates, milestones or the
// recurring control with every date it generates), or a reminder, whose note, category and date
// are edited here. Ending, reopening and deleting call the presenter's actions and close the
// sheet; a reminder's edits are stored here and the sheet closes only once they are stored, so a
// failed save keeps them on screen with the reason. GUI thread.
class TimelineDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the follow-up screens")

    // "pregnancy", "custom" or "reminder".
    Q_PROPERTY(QString route READ route CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool completed READ completed CONSTANT)
    Q_PROPERTY(bool canDeactivate READ canDeactivate CONSTANT)
    Q_PROPERTY(bool canReopen READ canReopen CONSTANT)
    Q_PROPERTY(QString deactivateTitle READ deactivateTitle CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)
    // Pregnancy.
    Q_PROPERTY(QString dueDateText READ dueDateText CONSTANT)
    Q_PROPERTY(QString gestationalAgeText READ gestationalAgeText CONSTANT)
    Q_PROPERTY(QString trimesterText READ trimesterText CONSTANT)
    // [{label, value}].
    Q_PROPERTY(QVariantList datingRows READ datingRows CONSTANT)
    // [{title, detail, weeks, status ("passed", "current", "upcoming")}].
    Q_PROPERTY(QVariantList pregnancyMilestones READ pregnancyMilestones CONSTANT)
    // Custom timeline.
    Q_PROPERTY(QString startText READ startText CONSTANT)
    Q_PROPERTY(QString endText READ endText CONSTANT)
    // "milestones", "recurring" or "" without a mode.
    Q_PROPERTY(QString customMode READ customMode CONSTANT)
    // [{title, dateText, detail, reached}].
    Q_PROPERTY(QVariantList customMilestones READ customMilestones CONSTANT)
    Q_PROPERTY(bool hasRule READ hasRule CONSTANT)
    Q_PROPERTY(QString ruleTitle READ ruleTitle CONSTANT)
    Q_PROPERTY(QString ruleDetail READ ruleDetail CONSTANT)
    Q_PROPERTY(QString ruleSummary READ ruleSummary CONSTANT)
    // [{dateText, reached}].
    Q_PROPERTY(QVariantList generatedControls READ generatedControls CONSTANT)
    // Reminder.
    Q_PROPERTY(QString noteText READ noteText NOTIFY reminderChanged)
    Q_PROPERTY(QString category READ category NOTIFY reminderChanged)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QDateTime targetDate READ targetDate NOTIFY reminderChanged)
    Q_PROPERTY(bool saveDisabled READ saveDisabled NOTIFY reminderChanged)
    // The reminder's note, category or date differs from the stored one: closing the sheet other
    // than by Cancel asks first.
    Q_PROPERTY(bool hasEdits READ hasEdits NOTIFY reminderChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    struct Actions {
        std::function<void()> deactivate; // none: not offered
        std::function<void()> reopen;     // none: not offered
        std::function<void()> remove;
        // Stores a reminder's edits; none: a reminder has no detail to show.
        std::shared_ptr<ClinicalTimelineService> reminderStore;
        // After a reminder's edits were stored.
        std::function<void()> reminderSaved;
    };

    // Nothing for a follow-up without a detail (an unknown type, or a reminder without a store):
    // no empty sheet is ever shown.
    static TimelineDetailModel *create(const ClinicalTimeline &timeline, Actions actions, Clock clock,
                                       Calendar calendar, QObject *parent = nullptr);

    const ClinicalTimeline &timeline() const { return m_timeline; }
    QString route() const { return m_route; }
    QString title() const;
    bool completed() const { return m_timeline.completedAt.has_value(); }
    bool canDeactivate() const { return !completed() && bool(m_actions.deactivate); }
    bool canReopen() const { return completed() && bool(m_actions.reopen); }
    QString deactivateTitle() const;
    QString deleteTitle() const;
    QString deleteMessage() const;

    QString dueDateText() const;
    QString gestationalAgeText() const;
    QString trimesterText() const;
    QVariantList datingRows() const;
    QVariantList pregnancyMilestones() const;

    QString startText() const;
    QString endText() const;
    QString customMode() const;
    QVariantList customMilestones() const;
    bool hasRule() const { return m_timeline.customRecurrenceRule.has_value(); }
    QString ruleTitle() const;
    QString ruleDetail() const;
    QString ruleSummary() const;
    QVariantList generatedControls() const;

    QString noteText() const { return m_noteText; }
    QString category() const;
    QVariantList categories() const;
    QDateTime targetDate() const { return m_targetDate; }
    bool saveDisabled() const;
    bool hasEdits() const;
    bool saving() const { return m_saving; }
    QString errorMessage() const { return m_errorMessage; }

    // Keeps the note within the limit as it is typed (a longer note stored before stays until
    // the doctor shortens it); returns what the field shows.
    Q_INVOKABLE QString setNoteText(const QString &text);
    Q_INVOKABLE void selectCategory(const QString &category);
    Q_INVOKABLE void pickTargetDate(const QDateTime &date);
    Q_INVOKABLE void save();
    Q_INVOKABLE void deactivate();
    Q_INVOKABLE void reopen();
    Q_INVOKABLE void confirmDelete();

Q_SIGNALS:
    void reminderChanged();
    void savingChanged();
    void errorMessageChanged();
    void closeRequested();

private:
    TimelineDetailModel(const ClinicalTimeline &timeline, QString route, Actions actions, Clock clock,
                        Calendar calendar, QObject *parent);
    QDateTime now() const { return nowFrom(m_clock); }
    void setErrorMessage(const QString &message);

    ClinicalTimeline m_timeline;
    QString m_route;
    Actions m_actions;
    Clock m_clock;
    Calendar m_calendar;
    QString m_noteText;
    std::optional<ReminderCategory> m_category;
    QDateTime m_targetDate;
    bool m_saving = false;
    QString m_errorMessage;
    AsyncCall m_save{this};
};

} // namespace mivra
