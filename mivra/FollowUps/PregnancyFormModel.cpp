/*
 * Serves the dating form from a single draft and writes each edit back into it. The setters change
 * the draft's values and emit changed(), after which the getters compute their answers anew,
 * because nothing derived is stored. Preview figures and completeness both come from building a
 * trial timeline at the clock's current moment, so they appear as soon as the entries date a
 * pregnancy. Choosing another method also emits methodChanged(), the signal that renews the field
 * rows.
 */
#include "FollowUps/PregnancyFormModel.h"

#include "Domain/ClinicalDateMath.h"
#include "Domain/ClinicalTimelineType.h"
#include "FollowUps/PregnancyFacts.h"

#include <QCoreApplication>

namespace mivra {

namespace {

// Sets the order of the chips and of completeMethods(). A method left out here would be neither
// offered nor reported as complete.
constexpr PregnancyDatingMethod allMethods[] = {
    PregnancyDatingMethod::lastMenstrualPeriod,
    PregnancyDatingMethod::ultrasound,
    PregnancyDatingMethod::ivf,
    PregnancyDatingMethod::knownDueDate,
};

QString kindText(PregnancyDraft::FieldSpec::Kind kind)
{
    switch (kind) {
    case PregnancyDraft::FieldSpec::Kind::date:
        return QStringLiteral("date");
    case PregnancyDraft::FieldSpec::Kind::number:
        return QStringLiteral("number");
    case PregnancyDraft::FieldSpec::Kind::select:
        return QStringLiteral("select");
    }
    // Reached only by a value outside the enum. Without a default label the compiler can warn when
    // a new kind has no text.
    return {};
}

} // namespace

PregnancyFormModel::PregnancyFormModel(QUuid patientId, Clock clock, Calendar calendar, QObject *parent)
    : QObject(parent)
    , m_patientId(patientId)
    , m_clock(std::move(clock))
    , m_calendar(std::move(calendar))
{
}

QString PregnancyFormModel::methodText() const
{
    return toText(m_draft.method);
}

QVariantList PregnancyFormModel::methods() const
{
    QVariantList list;
    for (const PregnancyDatingMethod method : allMethods)
        list.append(QVariantMap{{QStringLiteral("value"), toText(method)},
                                {QStringLiteral("label"), PregnancyDraft::methodLabel(method)}});
    return list;
}

QString PregnancyFormModel::hint() const
{
    return PregnancyDraft::methodHint(m_draft.method);
}

QVariantList PregnancyFormModel::fields() const
{
    QVariantList list;
    for (const PregnancyDraft::FieldSpec &spec : PregnancyDraft::fieldSpecs(m_draft.method)) {
        QVariantList options;
        for (const PregnancyDraft::Option &option : spec.options)
            options.append(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
        list.append(QVariantMap{
            {QStringLiteral("key"), spec.key},
            {QStringLiteral("label"), spec.label},
            {QStringLiteral("kind"), kindText(spec.kind)},
            {QStringLiteral("options"), options},
        });
    }
    return list;
}

QVariantMap PregnancyFormModel::values() const
{
    // One key at most comes back, so at most one field carries the warning at a time.
    const std::optional<QString> future = m_draft.futureDateKey(m_draft.method, now(), m_calendar);
    QVariantMap map;
    for (const PregnancyDraft::FieldSpec &spec : PregnancyDraft::fieldSpecs(m_draft.method)) {
        const QString text = m_draft.fieldValues.value(spec.key);
        // Starts from the first option, so a menu without a stored value shows the same choice
        // that selectMethod() and ensureDefault() would store.
        QString optionLabel = spec.options.isEmpty() ? QString() : spec.options.first().label;
        for (const PregnancyDraft::Option &option : spec.options) {
            if (option.value == text)
                optionLabel = option.label;
        }
        // Only date fields are parsed; a text that gives no day reaches QML as a null date, while
        // the text itself is still passed on.
        const std::optional<QDateTime> day = spec.kind == PregnancyDraft::FieldSpec::Kind::date
                                                 ? ClinicalDateMath::parseDay(text, m_calendar)
                                                 : std::nullopt;
        QString warning;
        // An empty optional equals no key, so without a future date each warning stays empty.
        if (future == spec.key) {
            //: Pregnancy dating form: a last period, sonogram or transfer date after today
            warning = QCoreApplication::translate("FollowUps", "This date is in the future. Check the date entered.");
        }
        map.insert(spec.key, QVariantMap{
                                 {QStringLiteral("text"), text},
                                 {QStringLiteral("date"), day ? QVariant(*day) : QVariant()},
                                 {QStringLiteral("optionLabel"), optionLabel},
                                 {QStringLiteral("warning"), warning},
                             });
    }
    return map;
}

std::optional<ClinicalTimeline> PregnancyFormModel::preview() const
{
    // Built anew for each getter, so the answer follows both the latest entry and the passing of
    // time.
    return m_draft.timeline(m_draft.method, m_patientId, now(), m_calendar);
}

QString PregnancyFormModel::dueDateText() const
{
    const auto timeline = preview();
    // Empty means that the entries give no timeline yet; the en dash from PregnancyFacts means a
    // timeline without a due date.
    return timeline ? PregnancyFacts::of(*timeline, now(), m_calendar).dueDateText : QString();
}

QString PregnancyFormModel::gestationalAgeText() const
{
    const auto timeline = preview();
    return timeline ? PregnancyFacts::of(*timeline, now(), m_calendar).gestationalAgeText : QString();
}

QString PregnancyFormModel::trimesterText() const
{
    const auto timeline = preview();
    return timeline ? PregnancyFacts::of(*timeline, now(), m_calendar).trimesterText : QString();
}

QStringList PregnancyFormModel::upcomingMilestones() const
{
    const auto timeline = preview();
    if (!timeline)
        return {};
    QStringList titles;
    for (const ClinicalMilestone &milestone : PregnancyFacts::of(*timeline, now(), m_calendar).milestones) {
        // The current milestone counts as upcoming too. With the first two of six passed, the
        // third, fourth and fifth are listed.
        if (milestone.status != ClinicalMilestone::Status::passed && titles.size() < 3)
            titles.append(milestone.title);
    }
    return titles;
}

void PregnancyFormModel::selectMethod(const QString &method)
{
    const std::optional<PregnancyDatingMethod> chosen = fromText<PregnancyDatingMethod>(method);
    // An unknown text or the method already chosen emits nothing, so the rows are not rebuilt and
    // keep their focus.
    if (!chosen || *chosen == m_draft.method)
        return;
    m_draft.method = *chosen;
    // A menu shown without a value shows, and holds, its first option.
    for (const PregnancyDraft::FieldSpec &spec : PregnancyDraft::fieldSpecs(m_draft.method)) {
        // Tests for the key, not for an empty text: a value stored earlier under the same key wins
        // over the default.
        if (!spec.options.isEmpty() && !m_draft.fieldValues.contains(spec.key))
            m_draft.fieldValues.insert(spec.key, spec.options.first().value);
    }
    // Both signals are needed: fields listens to methodChanged(), while the method, hint, values
    // and preview listen to changed().
    Q_EMIT methodChanged();
    Q_EMIT changed();
}

QString PregnancyFormModel::setNumber(const QString &key, const QString &typed)
{
    const QString kept = PregnancyDraft::filteredNumber(key, typed);
    // The key stays, also empty: the doctor cleared the field.
    m_draft.fieldValues.insert(key, kept);
    Q_EMIT changed();
    return kept;
}

void PregnancyFormModel::setDate(const QString &key, const QDateTime &date)
{
    // An invalid date leaves the stored day as it was.
    if (!date.isValid())
        return;
    // Only the day is stored, without the time. values() parses it with the same calendar, so the
    // two must not use different ones.
    m_draft.fieldValues.insert(key, ClinicalDateMath::formatDay(date, m_calendar));
    Q_EMIT changed();
}

void PregnancyFormModel::setOption(const QString &key, const QString &value)
{
    m_draft.fieldValues.insert(key, value);
    Q_EMIT changed();
}

void PregnancyFormModel::ensureDefault(const QString &key)
{
    // A key with an empty text counts as present. Returning here also spares a changed() when
    // there is nothing to fill.
    if (m_draft.fieldValues.contains(key))
        return;
    // Looks through every method because the key alone does not tell which one owns the field. The
    // first select field with that key decides.
    for (const PregnancyDatingMethod method : allMethods) {
        for (const PregnancyDraft::FieldSpec &spec : PregnancyDraft::fieldSpecs(method)) {
            if (spec.key == key && !spec.options.isEmpty()) {
                setOption(key, spec.options.first().value);
                return;
            }
        }
    }
}

bool PregnancyFormModel::isComplete(PregnancyDatingMethod method) const
{
    // The same test as for creating the timeline, so a date in the future makes the method
    // incomplete as well.
    return m_draft.timeline(method, m_patientId, now(), m_calendar).has_value();
}

QList<PregnancyDatingMethod> PregnancyFormModel::completeMethods() const
{
    QList<PregnancyDatingMethod> complete;
    for (const PregnancyDatingMethod method : allMethods) {
        if (isComplete(method))
            complete.append(method);
    }
    return complete;
}

} // namespace mivra
