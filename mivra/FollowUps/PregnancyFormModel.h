#pragma once

#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "FollowUps/PregnancyDraft.h"

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The pregnancy dating form over the new follow-up sheet's draft: the method chips, the
// method's fields with their values, and a live preview of the pregnancy the entries would
// give (due date, gestational age, trimester, the next three milestones). GUI thread; every
// edit emits changed().
class PregnancyFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the new follow-up sheet")

    // The raw value of the chosen method ("lmp", "ultrasound", "ivf", "known_edd").
    Q_PROPERTY(QString method READ methodText NOTIFY changed)
    // [{value, label}] in chip order.
    Q_PROPERTY(QVariantList methods READ methods CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // [{key, label, kind ("date", "number", "select"), options: [{value, label}]}] of the chosen
    // method; changes only with the method, so the rows (and the focus in them) stay while typing.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY methodChanged)
    // By field key: {text, date (or null), optionLabel, warning}.
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString dueDateText READ dueDateText NOTIFY changed)
    Q_PROPERTY(QString gestationalAgeText READ gestationalAgeText NOTIFY changed)
    Q_PROPERTY(QString trimesterText READ trimesterText NOTIFY changed)
    Q_PROPERTY(QStringList upcomingMilestones READ upcomingMilestones NOTIFY changed)

public:
    PregnancyFormModel(QUuid patientId, Clock clock, Calendar calendar, QObject *parent = nullptr);

    const PregnancyDraft &draft() const { return m_draft; }

    QString methodText() const;
    QVariantList methods() const;
    QString hint() const;
    QVariantList fields() const;
    QVariantMap values() const;
    bool hasPreview() const { return preview().has_value(); }
    QString dueDateText() const;
    QString gestationalAgeText() const;
    QString trimesterText() const;
    QStringList upcomingMilestones() const;

    // A method's menu field without a value takes its first option.
    Q_INVOKABLE void selectMethod(const QString &method);
    // Stores what the number filter keeps and returns it, for the field to show.
    Q_INVOKABLE QString setNumber(const QString &key, const QString &typed);
    Q_INVOKABLE void setDate(const QString &key, const QDateTime &date);
    Q_INVOKABLE void setOption(const QString &key, const QString &value);
    // A select field shown without a value takes its first option.
    Q_INVOKABLE void ensureDefault(const QString &key);

    // The methods the entries date, in chip order.
    QList<PregnancyDatingMethod> completeMethods() const;
    bool isComplete(PregnancyDatingMethod method) const;

Q_SIGNALS:
    void changed();
    void methodChanged();

private:
    std::optional<ClinicalTimeline> preview() const;
    QDateTime now() const { return nowFrom(m_clock); }

    QUuid m_patientId;
    Clock m_clock;
    Calendar m_calendar;
    PregnancyDraft m_draft;
};

} // namespace mivra
