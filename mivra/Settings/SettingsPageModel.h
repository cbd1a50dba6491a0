#pragma once

#include "Settings/SettingsSection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <utility>

namespace mivra {

// The settings page's navigation: the rail's groups and rows, the highlighted section, the
// click that scrolls to a section (and keeps the scroll-spy quiet while the column moves), and
// the scroll-spy that follows the section being read. Main thread.
class SettingsPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings screens")

    Q_PROPERTY(QString activeSection READ activeSectionName NOTIFY activeSectionChanged)
    Q_PROPERTY(bool spySuppressed READ spySuppressed NOTIFY spySuppressedChanged)
    // The section to bring into view when the page appears; "" opens at the top.
    Q_PROPERTY(QString initialSection READ initialSectionName CONSTANT)
    // [{id, title, sections: [{id, title, icon}]}], in page order.
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    // A section's top within this many pixels of the column's visible top counts as reached.
    static constexpr double spyLine = 24;
    static constexpr std::chrono::milliseconds defaultSuppression{600};

    explicit SettingsPageModel(std::optional<SettingsSection> initialSection,
                               std::chrono::milliseconds suppression = defaultSuppression, QObject *parent = nullptr);

    SettingsSection activeSection() const { return m_activeSection; }
    QString activeSectionName() const { return toText(m_activeSection); }
    bool spySuppressed() const { return m_spySuppressed; }
    QString initialSectionName() const { return m_initialSection ? toText(*m_initialSection) : QString(); }
    QVariantList groups() const;

    // The section the spy picks from the sections' tops (relative to the column's visible top):
    // the lowest one at or above the spy line, else the highest on the page; nothing for none.
    // A section listed twice keeps its first offset.
    static std::optional<SettingsSection> spyChoice(const QList<std::pair<SettingsSection, double>> &offsets);

    // Titles by name, in the current language ("" for an unknown name).
    Q_INVOKABLE QString sectionTitle(const QString &section) const;
    Q_INVOKABLE QString groupTitle(const QString &group) const;

    // A rail click: highlights the section at once and quiets the spy for the suppression time
    // (each click ends its own quiet time).
    Q_INVOKABLE void select(const QString &section);
    // The page appeared: the initial section is highlighted.
    Q_INVOKABLE void open();
    // {section name: offset} of every section, whenever the column moved or resized.
    // `byRailClick`: the move is the scroll a rail click started, which never moves the highlight,
    // however long it takes on a busy machine (a section near the page's end cannot reach the spy
    // line, and the spy would take the one above it).
    Q_INVOKABLE void reportOffsets(const QVariantMap &offsets, bool byRailClick = false);

Q_SIGNALS:
    void activeSectionChanged();
    void spySuppressedChanged();

private:
    void setActiveSection(SettingsSection section);
    void setSpySuppressed(bool suppressed);

    std::optional<SettingsSection> m_initialSection;
    std::chrono::milliseconds m_suppression;
    SettingsSection m_activeSection = SettingsSection::profile;
    bool m_spySuppressed = false;
};

} // namespace mivra
