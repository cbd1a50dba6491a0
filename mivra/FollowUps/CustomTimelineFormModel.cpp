/*
 * Keeps one draft of a custom timeline and offers it to QML as properties. Setters write into the
 * draft and emit changed(). The preview and summary texts are worked out from the draft at each
 * read, so no derived value has to be kept in step. The milestone list model is built over the
 * same draft, and its edited() signal is passed on as changed(). A template chosen in a picker
 * made here comes back through applyTemplate(), which refills the draft.
 */
#include "FollowUps/CustomTimelineFormModel.h"

#include "FollowUps/TemplatePickerModel.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace mivra {

using CustomTimelineDetails::Mode;

// Members are initialised in the order the class declares them, and m_milestones is built from
// m_draft and m_calendar, so it has to stay declared after both.
CustomTimelineFormModel::CustomTimelineFormModel(QDateTime now, Calendar calendar,
                                                 std::shared_ptr<const CustomTimelineTemplateRepository> templates,
                                                 QObject *parent)
    : QObject(parent)
    , m_draft(std::move(now))
    , m_calendar(std::move(calendar))
    , m_templates(std::move(templates))
    , m_milestones(m_draft, m_calendar)
{
    // Rows are edited through the list model and not through the setters here; without this link
    // the milestone count and the other bound texts would go stale.
    connect(&m_milestones, &MilestoneListModel::edited, this, &CustomTimelineFormModel::changed);
}

void CustomTimelineFormModel::setName(const QString &name)
{
    // An equal value emits nothing, so a field that writes back what it has just read does not
    // start another round of signals.
    if (m_draft.name == name)
        return;
    m_draft.name = name;
    Q_EMIT changed();
}

// The end date is not moved along: a start later than the end is accepted here and reported by
// problem().
void CustomTimelineFormModel::setStartDate(const QDateTime &date)
{
    if (!date.isValid() || m_draft.startDate == date)
        return;
    m_draft.startDate = date;
    // Views of the milestone rows listen to the list model and not to this form's changed(), so it
    // is told of the new start separately.
    m_milestones.startDateChanged();
    Q_EMIT changed();
}

QVariant CustomTimelineFormModel::endDate() const
{
    return m_draft.endDate ? QVariant(*m_draft.endDate) : QVariant();
}

void CustomTimelineFormModel::setEndDate(const QDateTime &date)
{
    // An empty end date compares unequal to any date, so the first valid date always goes through.
    if (!date.isValid() || m_draft.endDate == date)
        return;
    m_draft.endDate = date;
    Q_EMIT changed();
}

void CustomTimelineFormModel::addEndDate()
{
    // A start of 10 March gives 10 April. When the calendar can give no such date, the start
    // itself is taken, so an end date is set either way.
    m_draft.endDate = m_calendar.addMonths(m_draft.startDate, 1).value_or(m_draft.startDate);
    Q_EMIT changed();
}

void CustomTimelineFormModel::clearEndDate()
{
    if (!m_draft.endDate)
        return;
    m_draft.endDate.reset();
    Q_EMIT changed();
}

QString CustomTimelineFormModel::mode() const
{
    return toText(m_draft.mode);
}

void CustomTimelineFormModel::selectMode(const QString &mode)
{
    // A text that names no mode leaves the draft as it is.
    const std::optional<Mode> chosen = fromText<Mode>(mode);
    if (!chosen || *chosen == m_draft.mode)
        return;
    m_draft.mode = *chosen;
    Q_EMIT changed();
}

void CustomTimelineFormModel::addMilestone()
{
    // Nothing is emitted here: changed() comes only by way of the list model's edited().
    m_milestones.append();
}

void CustomTimelineFormModel::removeMilestone(int row)
{
    m_milestones.remove(row);
}

QString CustomTimelineFormModel::recurUnitLabel() const
{
    return CustomTimelineText::dateUnitLabel(m_draft.recurUnit);
}

QString CustomTimelineFormModel::setIntervalText(const QString &text)
{
    // With 30 stored, "abc" holds no number and leaves 30, while "0" is read as 0 and raised to 1.
    m_draft.recurEvery = std::max<qint64>(1, CustomTimelineText::typedWholeNumber(text).value_or(m_draft.recurEvery));
    Q_EMIT changed();
    return intervalText();
}

void CustomTimelineFormModel::cycleRecurUnit()
{
    m_draft.recurUnit = CustomTimelineText::nextUnit(m_draft.recurUnit);
    Q_EMIT changed();
}

void CustomTimelineFormModel::setRecurTitle(const QString &title)
{
    if (m_draft.recurTitle == title)
        return;
    m_draft.recurTitle = title;
    Q_EMIT changed();
}

void CustomTimelineFormModel::setRecurDescription(const QString &description)
{
    if (m_draft.recurDescription == description)
        return;
    m_draft.recurDescription = description;
    Q_EMIT changed();
}

void CustomTimelineFormModel::setSaveAsTemplate(bool save)
{
    if (m_draft.saveAsTemplate == save)
        return;
    m_draft.saveAsTemplate = save;
    Q_EMIT changed();
}

QString CustomTimelineFormModel::previewHeadline() const
{
    // Upper case without the language's own rules, as the card shows it.
    return m_draft.previewHeadline(m_draft.previewOccurrences(m_calendar).size()).toUpper();
}

QStringList CustomTimelineFormModel::previewChips() const
{
    return CustomTimelineDraft::occurrenceChips(m_draft.previewOccurrences(m_calendar), m_calendar);
}

QString CustomTimelineFormModel::countLabel() const
{
    return m_draft.mode == Mode::recurring
               //: Summary controls count label
               ? QCoreApplication::translate("FollowUps", "Controls")
               //: Summary milestones count label
               : QCoreApplication::translate("FollowUps", "Milestones");
}

QString CustomTimelineFormModel::countValue() const
{
    // In the recurring mode this counts calculated dates, so it reads 0 until there is an end
    // date.
    const qsizetype count = m_draft.mode == Mode::recurring ? m_draft.previewOccurrences(m_calendar).size()
                                                            : m_draft.milestones.size();
    return QString::number(count);
}

QString CustomTimelineFormModel::durationText() const
{
    return m_draft.durationText(m_calendar);
}

QString CustomTimelineFormModel::savedAsText() const
{
    return m_draft.saveAsTemplate
               //: Saved as template
               ? QCoreApplication::translate("FollowUps", "Template")
               //: Saved for this patient only
               : QCoreApplication::translate("FollowUps", "This patient");
}

TemplatePickerModel *CustomTimelineFormModel::makeTemplatePicker(QObject *owner)
{
    auto *picker = new TemplatePickerModel(m_templates, owner);
    // The connection ends when either object is destroyed, so a picker that outlives the form
    // calls nothing.
    connect(picker, &TemplatePickerModel::templateSelected, this, &CustomTimelineFormModel::applyTemplate);
    return picker;
}

void CustomTimelineFormModel::applyTemplate(const CustomTimelineTemplate &timelineTemplate)
{
    // The template replaces the very rows the list model shows, so the draft is filled inside that
    // model's reset and not behind its back.
    m_milestones.resetWith([&] { m_draft.applyTemplate(timelineTemplate); });
    Q_EMIT changed();
    // Sent last, so a listener finds the draft filled and changed() already announced.
    Q_EMIT templateApplied();
}

} // namespace mivra
