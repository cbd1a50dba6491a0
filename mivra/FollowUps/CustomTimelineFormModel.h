#pragma once

#include "Domain/Calendar.h"
#include "FollowUps/CustomTimelineDraft.h"
#include "FollowUps/MilestoneListModel.h"
#include "FollowUps/TemplatePickerModel.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class CustomTimelineTemplateRepository;

// The custom timeline form over the new follow-up sheet's draft: name, start and optional end,
// the two modes (milestones, a recurring control with its live preview of dates), save as
// template, the summary tiles and filling everything from a saved template. GUI thread; every
// change of the draft emits changed().
class CustomTimelineFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the new follow-up sheet")

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QDateTime startDate READ startDate WRITE setStartDate NOTIFY changed)
    // A date, or null for an open-ended timeline.
    Q_PROPERTY(QVariant endDate READ endDate NOTIFY changed)
    // "milestones" or "recurring".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(mivra::MilestoneListModel *milestones READ milestones CONSTANT)
    Q_PROPERTY(int milestoneCount READ milestoneCount NOTIFY changed)
    Q_PROPERTY(QString intervalText READ intervalText NOTIFY changed)
    Q_PROPERTY(QString recurUnitLabel READ recurUnitLabel NOTIFY changed)
    Q_PROPERTY(QString recurTitle READ recurTitle WRITE setRecurTitle NOTIFY changed)
    Q_PROPERTY(QString recurDescription READ recurDescription WRITE setRecurDescription NOTIFY changed)
    Q_PROPERTY(bool saveAsTemplate READ saveAsTemplate WRITE setSaveAsTemplate NOTIFY changed)
    // Upper-cased, as the preview card shows it.
    Q_PROPERTY(QString previewHeadline READ previewHeadline NOTIFY changed)
    Q_PROPERTY(QStringList previewChips READ previewChips NOTIFY changed)
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY changed)
    Q_PROPERTY(QString countValue READ countValue NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString savedAsText READ savedAsText NOTIFY changed)
    // Why the timeline cannot be stored as entered; empty when it can.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    CustomTimelineFormModel(QDateTime now, Calendar calendar,
                            std::shared_ptr<const CustomTimelineTemplateRepository> templates,
                            QObject *parent = nullptr);

    const CustomTimelineDraft &draft() const { return m_draft; }

    QString name() const { return m_draft.name; }
    void setName(const QString &name);
    QDateTime startDate() const { return m_draft.startDate; }
    void setStartDate(const QDateTime &date);
    QVariant endDate() const;
    QString mode() const;
    MilestoneListModel *milestones() { return &m_milestones; }
    int milestoneCount() const { return int(m_draft.milestones.size()); }
    QString intervalText() const { return QString::number(m_draft.recurEvery); }
    QString recurUnitLabel() const;
    QString recurTitle() const { return m_draft.recurTitle; }
    void setRecurTitle(const QString &title);
    QString recurDescription() const { return m_draft.recurDescription; }
    void setRecurDescription(const QString &description);
    bool saveAsTemplate() const { return m_draft.saveAsTemplate; }
    void setSaveAsTemplate(bool save);
    QString previewHeadline() const;
    QStringList previewChips() const;
    QString countLabel() const;
    QString countValue() const;
    QString durationText() const;
    QString savedAsText() const;
    QString problem() const { return m_draft.problem().value_or(QString()); }

    Q_INVOKABLE void setEndDate(const QDateTime &date);
    // The start date plus one calendar month.
    Q_INVOKABLE void addEndDate();
    Q_INVOKABLE void clearEndDate();
    Q_INVOKABLE void selectMode(const QString &mode);
    Q_INVOKABLE void addMilestone();
    Q_INVOKABLE void removeMilestone(int row);
    // Returns the interval the text gives (at least 1), for the field to show.
    Q_INVOKABLE QString setIntervalText(const QString &text);
    Q_INVOKABLE void cycleRecurUnit();
    Q_INVOKABLE void toggleSaveAsTemplate() { setSaveAsTemplate(!m_draft.saveAsTemplate); }
    // A picker over the saved templates, owned by `owner`; its choice fills this form.
    Q_INVOKABLE mivra::TemplatePickerModel *makeTemplatePicker(QObject *owner);
    void applyTemplate(const CustomTimelineTemplate &timelineTemplate);

Q_SIGNALS:
    void changed();
    void templateApplied();

private:
    CustomTimelineDraft m_draft;
    Calendar m_calendar;
    std::shared_ptr<const CustomTimelineTemplateRepository> m_templates;
    MilestoneListModel m_milestones;
};

} // namespace mivra
