/*
 * Supplies the rail's rows and decides which section is highlighted. A rail click goes through
 * select(), which sets the highlight directly and mutes the spy for a while; scrolling goes
 * through reportOffsets(), which lets spyChoice() pick a section unless the spy is muted. Both
 * paths, and open(), end in setActiveSection(), which signals only when the section differs.
 */
#include "Settings/SettingsPageModel.h"

#include <QTimer>

namespace mivra {

SettingsPageModel::SettingsPageModel(std::optional<SettingsSection> initialSection,
                                     std::chrono::milliseconds suppression, QObject *parent)
    : QObject(parent)
    , m_initialSection(initialSection)
    , m_suppression(suppression)
{
}

QVariantList SettingsPageModel::groups() const
{
    // The ids are the same texts that select() and reportOffsets() parse back with fromText, so
    // QML can return them unchanged.
    QVariantList groups;
    for (const SettingsGroup group : allCases<SettingsGroup>()) {
        QVariantList sections;
        for (const SettingsSection section : SettingsSections::sections(group)) {
            sections.append(QVariantMap{{QStringLiteral("id"), toText(section)},
                                        {QStringLiteral("title"), SettingsSections::title(section)},
                                        {QStringLiteral("icon"), SettingsSections::icon(section)}});
        }
        groups.append(QVariantMap{{QStringLiteral("id"), toText(group)},
                                  {QStringLiteral("title"), SettingsSections::title(group)},
                                  {QStringLiteral("sections"), sections}});
    }
    return groups;
}

QString SettingsPageModel::sectionTitle(const QString &section) const
{
    const std::optional<SettingsSection> known = fromText<SettingsSection>(section);
    return known ? SettingsSections::title(*known) : QString();
}

QString SettingsPageModel::groupTitle(const QString &group) const
{
    const std::optional<SettingsGroup> known = fromText<SettingsGroup>(group);
    return known ? SettingsSections::title(*known) : QString();
}

std::optional<SettingsSection> SettingsPageModel::spyChoice(const QList<std::pair<SettingsSection, double>> &offsets)
{
    QList<std::pair<SettingsSection, double>> seen;
    for (const auto &entry : offsets) {
        if (std::none_of(seen.begin(), seen.end(), [&](const auto &kept) { return kept.first == entry.first; }))
            seen.append(entry);
    }
    std::optional<std::pair<SettingsSection, double>> reached;
    std::optional<std::pair<SettingsSection, double>> highest;
    for (const auto &entry : seen) {
        // With the line at 24 and tops of -300, 10 and 400, both -300 and 10 have reached it and
        // 10 wins as the greater. The strict comparison keeps the earlier entry on a tie.
        if (entry.second <= spyLine && (!reached || entry.second > reached->second))
            reached = entry;
        if (!highest || entry.second < highest->second)
            highest = entry;
    }
    if (reached)
        return reached->first;
    // No section has reached the line, as with tops of 40 and 500, so the smallest offset (40)
    // wins.
    if (highest)
        return highest->first;
    return std::nullopt;
}

void SettingsPageModel::select(const QString &name)
{
    const std::optional<SettingsSection> section = fromText<SettingsSection>(name);
    // An unknown name must leave both the highlight and the spy as they were.
    if (!section)
        return;
    setActiveSection(*section);
    setSpySuppressed(true);
    // With 600 ms, clicks at 0 and 400 ms unmute the spy at 600; the second timer fires at 1000
    // and finds nothing to change. Passing this as context drops the timer if the model is
    // destroyed first.
    QTimer::singleShot(m_suppression, this, [this] { setSpySuppressed(false); });
}

void SettingsPageModel::open()
{
    if (m_initialSection)
        setActiveSection(*m_initialSection);
}

void SettingsPageModel::reportOffsets(const QVariantMap &offsets, bool byRailClick)
{
    if (m_spySuppressed || byRailClick || offsets.isEmpty())
        return;
    QList<std::pair<SettingsSection, double>> entries;
    // QVariantMap iterates by key, not in page order, so equal offsets are settled by the
    // alphabetical order of the names. Names that match no section are skipped, and if none is
    // left the highlight stays.
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        if (const std::optional<SettingsSection> section = fromText<SettingsSection>(it.key()))
            entries.append({*section, it.value().toDouble()});
    }
    if (const std::optional<SettingsSection> winner = spyChoice(entries))
        setActiveSection(*winner);
}

void SettingsPageModel::setActiveSection(SettingsSection section)
{
    if (section == m_activeSection)
        return;
    m_activeSection = section;
    Q_EMIT activeSectionChanged();
}

void SettingsPageModel::setSpySuppressed(bool suppressed)
{
    if (suppressed == m_spySuppressed)
        return;
    m_spySuppressed = suppressed;
    Q_EMIT spySuppressedChanged();
}

} // namespace mivra
