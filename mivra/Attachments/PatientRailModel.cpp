/*
 * Turns the editor model's active timelines into list rows and words the recordings and claims
 * summaries beside them. refresh() works out all rows at once, as pairs of the timeline's id in
 * database text and its TimelineRow, and data() only reads what it left. It runs from the
 * constructor, on the editor's activeTimelinesChanged and whenever it is called from outside. The
 * recordings summary keeps no state here: it is read from the editor on each call, so only the
 * change signal is passed on.
 */
#include "Attachments/PatientRailModel.h"

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Domain/Uuid.h"
#include "PatientDetail/EditorViewModel.h"

#include <algorithm>

namespace mivra {

namespace {

// With no default case, a compiler that warns about switches can point at an enumerator added
// later. The empty string at the end is reached only by a value outside the enum.
QString trailingName(TimelineRow::Trailing trailing)
{
    switch (trailing) {
    case TimelineRow::Trailing::none: return QStringLiteral("none");
    case TimelineRow::Trailing::countdownBadge: return QStringLiteral("badge");
    case TimelineRow::Trailing::progressLabel: return QStringLiteral("label");
    }
    return {};
}

QString secondLineName(TimelineRow::SecondLine line)
{
    switch (line) {
    case TimelineRow::SecondLine::none: return QStringLiteral("none");
    case TimelineRow::SecondLine::progressBar: return QStringLiteral("bar");
    case TimelineRow::SecondLine::targetDate: return QStringLiteral("date");
    }
    return {};
}

} // namespace

PatientRailModel::PatientRailModel(EditorViewModel &editor, Clock clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_editor(editor)
    , m_clock(std::move(clock))
{
    // The editor is held as a plain reference, so it must outlive this model.
    connect(&m_editor, &EditorViewModel::activeTimelinesChanged, this, &PatientRailModel::refresh);
    connect(&m_editor, &EditorViewModel::patientRecordingsChanged, this, &PatientRailModel::recordingsChanged);
    refresh();
}

int PatientRailModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: an entry has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PatientRailModel::data(const QModelIndex &index, int role) const
{
    // Also refuses an index of another model or a row past the end, which keeps the lookup in
    // m_rows within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto &[id, row] = m_rows[size_t(index.row())];
    switch (role) {
    case TimelineIdRole: return id;
    case SymbolRole: return row.symbol;
    case TitleRole: return row.title;
    // A row without a pill gives an empty string, so the role's value is a string either way.
    case CategoryPillRole: return row.categoryPill.value_or(QString());
    case TrailingRole: return trailingName(row.trailing);
    case TrailingTextRole: return row.trailingText;
    case OverdueRole: return row.overdue;
    case SecondLineRole: return secondLineName(row.secondLine);
    case FractionRole: return row.fraction;
    case TargetDateRole: return row.targetDateText;
    default: return {};
    }
}

QHash<int, QByteArray> PatientRailModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(TimelineIdRole, "timelineId");
    names.insert(SymbolRole, "symbol");
    names.insert(TitleRole, "title");
    names.insert(CategoryPillRole, "categoryPill");
    names.insert(TrailingRole, "trailing");
    names.insert(TrailingTextRole, "trailingText");
    names.insert(OverdueRole, "overdue");
    names.insert(SecondLineRole, "secondLine");
    names.insert(FractionRole, "fraction");
    names.insert(TargetDateRole, "targetDate");
    return names;
}

QString PatientRailModel::recordingsSummary() const
{
    const QList<Recording> &recordings = m_editor.patientRecordings();
    //: Recording count summary
    QString summary = tr("%n notes", nullptr, int(recordings.size()));
    // With no recordings any_of is false, so the suffix never follows a count of zero.
    if (std::any_of(recordings.begin(), recordings.end(), [](const Recording &r) { return r.hasTranscript(); })) {
        //: Has transcript suffix
        summary += QStringLiteral(" · ") + tr("with transcript");
    }
    return summary;
}

void PatientRailModel::setClaimCount(int count)
{
    if (m_claimCount == count)
        return;
    m_claimCount = count;
    Q_EMIT claimCountChanged();
}

QString PatientRailModel::claimsSummary() const
{
    // Tested first, since %n would otherwise print the negative marker as a number.
    if (m_claimCount < 0) {
        //: Claim count summary when the patient's claims could not be read
        return tr("Claims unavailable");
    }
    //: Claim count summary
    return tr("%n claim(s)", nullptr, m_claimCount);
}

void PatientRailModel::select(int row)
{
    // A row out of range, such as -1, is ignored. The signal carries the id, which still names the
    // same timeline after a refresh has moved the rows.
    if (row >= 0 && row < rowCount())
        Q_EMIT timelineSelected(m_rows[size_t(row)].first);
}

void PatientRailModel::refresh()
{
    // Taken once before the loop, so the rows count from the same moment even if midnight passes
    // meanwhile.
    const QDateTime now = nowFrom(m_clock);
    const Calendar calendar = Calendar::current();
    // The reset must begin before m_rows is emptied, because views may still read the old rows
    // until then.
    beginResetModel();
    m_rows.clear();
    for (const ClinicalTimeline &timeline : m_editor.activeTimelines())
        m_rows.emplace_back(Uuid::toDatabaseText(timeline.id),
                            TimelineRow::from(timeline, now, ClinicalTimelineProviderRegistry::shared(), calendar));
    endResetModel();
}

} // namespace mivra
