/*
 * Converts between the stored kind text of a timeline and a value made of a kind, an optional
 * dating method and the raw unknown text. fromStorageValue picks one of the four factories by
 * prefix, and storageValue builds the text again from the fields. The round trip keeps unknown
 * texts exactly but shortens suffixed ones: "follow_up_x" parses as a reminder and is written as
 * "follow_up".
 */
#include "Domain/ClinicalTimelineType.h"

#include <utility>

namespace mivra {

size_t qHash(PregnancyDatingMethod method, size_t seed) noexcept
{
    return qHash(toText(method), seed);
}

namespace ClinicalTimelineTypeStorage {

namespace {

bool isKind(const QString &text, QLatin1String kind)
{
    // The size test must come before at(), which would read past the end when the text equals the
    // kind. The underscore test stops "customer" from counting as "custom".
    return text.startsWith(kind) && (text.size() == kind.size() || text.at(kind.size()) == QLatin1Char('_'));
}

} // namespace

bool isPregnancy(const QString &text)
{
    return isKind(text, pregnancy);
}

bool isFollowUp(const QString &text)
{
    return isKind(text, followUp);
}

bool isCustom(const QString &text)
{
    return isKind(text, custom);
}

} // namespace ClinicalTimelineTypeStorage

ClinicalTimelineType::ClinicalTimelineType(Kind kind, std::optional<PregnancyDatingMethod> method,
                                           QString unknownText)
    : m_kind(kind)
    , m_method(method)
    , m_unknownText(std::move(unknownText))
{
}

ClinicalTimelineType ClinicalTimelineType::reminder()
{
    return {Kind::reminder, std::nullopt, {}};
}

ClinicalTimelineType ClinicalTimelineType::pregnancy(std::optional<PregnancyDatingMethod> method)
{
    return {Kind::pregnancy, method, {}};
}

ClinicalTimelineType ClinicalTimelineType::custom()
{
    return {Kind::custom, std::nullopt, {}};
}

ClinicalTimelineType ClinicalTimelineType::unknown(const QString &text)
{
    return {Kind::unknown, std::nullopt, text};
}

ClinicalTimelineType ClinicalTimelineType::fromStorageValue(const QString &text)
{
    namespace Storage = ClinicalTimelineTypeStorage;
    if (Storage::isFollowUp(text))
        return reminder();
    if (text == Storage::pregnancy)
        return pregnancy(std::nullopt);
    const QString pregnancyPrefix = QString(Storage::pregnancy) + QLatin1Char('_');
    // "pregnancy_ivf" leaves "ivf", which names a method. A rest that names none, or nothing after
    // the underscore, still gives a pregnancy, but storageValue then writes plain "pregnancy".
    if (text.startsWith(pregnancyPrefix))
        return pregnancy(fromText<PregnancyDatingMethod>(text.mid(pregnancyPrefix.size())));
    if (Storage::isCustom(text))
        return custom();
    return unknown(text);
}

QString ClinicalTimelineType::storageValue() const
{
    switch (m_kind) {
    case Kind::reminder:
        return QString(ClinicalTimelineTypeStorage::followUp);
    case Kind::pregnancy:
        if (m_method)
            return QString(ClinicalTimelineTypeStorage::pregnancy) + QLatin1Char('_') + toText(*m_method);
        return QString(ClinicalTimelineTypeStorage::pregnancy);
    case Kind::custom:
        return QString(ClinicalTimelineTypeStorage::custom);
    case Kind::unknown:
        return m_unknownText;
    }
    // The switch has no default, so a new Kind needs its own case here and in systemImageName;
    // running past the switch is undefined behaviour.
    Q_UNREACHABLE();
}

QString ClinicalTimelineType::systemImageName() const
{
    switch (m_kind) {
    case Kind::reminder:
        return QStringLiteral("bell");
    case Kind::pregnancy:
        return QStringLiteral("waveform.path.ecg");
    case Kind::custom:
        return QStringLiteral("slider.horizontal.3");
    case Kind::unknown:
        return QStringLiteral("questionmark.circle");
    }
    Q_UNREACHABLE();
}

size_t qHash(const ClinicalTimelineType &type, size_t seed) noexcept
{
    const std::optional<PregnancyDatingMethod> method = type.datingMethod();
    // Covers the same three fields that equality compares, so equal values hash alike.
    return qHashMulti(seed, static_cast<int>(type.kind()), method.has_value(),
                      method ? toText(*method) : QString(), type.unknownText());
}

} // namespace mivra
