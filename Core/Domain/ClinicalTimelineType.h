#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// How a pregnancy was dated. Stored under its own short texts ("lmp", "known_edd", ...), which
// are also its identity.
enum class PregnancyDatingMethod { lastMenstrualPeriod, ultrasound, ivf, knownDueDate };

template <>
struct StoredCases<PregnancyDatingMethod> {
    static constexpr StoredCase<PregnancyDatingMethod> cases[] = {
        {PregnancyDatingMethod::lastMenstrualPeriod, u"lmp"},
        {PregnancyDatingMethod::ultrasound, u"ultrasound"},
        {PregnancyDatingMethod::ivf, u"ivf"},
        {PregnancyDatingMethod::knownDueDate, u"known_edd"},
    };
};
size_t qHash(PregnancyDatingMethod method, size_t seed = 0) noexcept;

// The stored kind texts of timelines and their prefix tests. Creators write these texts and the
// timeline providers are registered under them.
namespace ClinicalTimelineTypeStorage {

// Constant-initialised, so they are safe to use from other static initialisers.
inline constexpr QLatin1String pregnancy{"pregnancy"};
inline constexpr QLatin1String followUp{"follow_up"};
inline constexpr QLatin1String custom{"custom"};

// "pregnancy" or anything starting with "pregnancy_".
bool isPregnancy(const QString &text);
// "follow_up" or anything starting with "follow_up_".
bool isFollowUp(const QString &text);
// "custom" or anything starting with "custom_".
bool isCustom(const QString &text);

} // namespace ClinicalTimelineTypeStorage

// The kind of a timeline parsed from its stored text. Parsing never fails: a text no kind
// recognises is kept as `unknown` and writes back unchanged.
class ClinicalTimelineType
{
public:
    enum class Kind { reminder, pregnancy, custom, unknown };

    static ClinicalTimelineType reminder();
    static ClinicalTimelineType pregnancy(std::optional<PregnancyDatingMethod> method);
    static ClinicalTimelineType custom();
    static ClinicalTimelineType unknown(const QString &text);

    // Parses a stored kind text; the first matching rule wins: "follow_up[_...]" is a reminder,
    // "pregnancy" a pregnancy without method, "pregnancy_<method>" a pregnancy with that method
    // (without one when the rest names none), "custom[_...]" custom, anything else unknown.
    static ClinicalTimelineType fromStorageValue(const QString &text);

    Kind kind() const { return m_kind; }
    // The dating method of a pregnancy; nothing for other kinds.
    std::optional<PregnancyDatingMethod> datingMethod() const { return m_method; }
    // The stored text of an unknown kind; empty for other kinds.
    const QString &unknownText() const { return m_unknownText; }

    // "follow_up", "pregnancy" or "pregnancy_<method>", "custom", or the unknown text itself.
    QString storageValue() const;
    // The name of the icon symbol that stands for the kind.
    QString systemImageName() const;

    friend bool operator==(const ClinicalTimelineType &, const ClinicalTimelineType &) = default;

private:
    ClinicalTimelineType(Kind kind, std::optional<PregnancyDatingMethod> method, QString unknownText);

    Kind m_kind;
    std::optional<PregnancyDatingMethod> m_method;
    QString m_unknownText;
};

size_t qHash(const ClinicalTimelineType &type, size_t seed = 0) noexcept;

} // namespace mivra
