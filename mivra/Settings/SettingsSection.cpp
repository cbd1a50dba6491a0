/*
 * Gives each settings section its title, icon and group, and each group its title and sections.
 * Membership is defined once, in group(); sections() derives its lists by filtering every section
 * through it, so the two can't disagree. The switches have no default branch, which lets the
 * compiler warn when a new enumerator isn't handled.
 */
#include "Settings/SettingsSection.h"

#include <QCoreApplication>

namespace mivra::SettingsSections {

// The text is looked up on each call and so follows the translators installed at that moment. The
// literals must stay inside the translate calls, where lupdate finds them, with the notes for
// translators directly above.
QString title(SettingsSection section)
{
    switch (section) {
    case SettingsSection::profile:
        //: Settings section: doctor identity
        return QCoreApplication::translate("SettingsPage", "Profile");
    case SettingsSection::signature:
        //: Settings section: signature and stamp
        return QCoreApplication::translate("SettingsPage", "Signature & stamp");
    case SettingsSection::insurance:
        //: Settings section: insurers and visit pricing
        return QCoreApplication::translate("SettingsPage", "Insurance & pricing");
    case SettingsSection::general:
        //: Settings section: language, appearance, attachments
        return QCoreApplication::translate("SettingsPage", "General");
    case SettingsSection::iCloudSync:
        //: Settings section: synchronization between the doctor's devices
        return QCoreApplication::translate("SettingsPage", "Sync");
    case SettingsSection::backupRecovery:
        //: Settings section: encrypted export/import, automatic backups
        return QCoreApplication::translate("SettingsPage", "Backup & recovery");
    case SettingsSection::storage:
        //: Settings section: storage optimization and diagnostics
        return QCoreApplication::translate("SettingsPage", "Storage");
    }
    // Reached only by a value outside the enum, which is undefined behaviour here. Names from
    // outside must therefore pass through fromText first, as sectionTitle() does.
    Q_UNREACHABLE();
}

// Shares the "SettingsPage" translation context with the section titles, so changing the context
// string would detach the existing translations.
QString title(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::practice:
        //: Settings group: the doctor's clinical/business identity
        return QCoreApplication::translate("SettingsPage", "Practice");
    case SettingsGroup::app:
        //: Settings group: app preferences
        return QCoreApplication::translate("SettingsPage", "App");
    case SettingsGroup::data:
        //: Settings group: data, backups, privacy
        return QCoreApplication::translate("SettingsPage", "Data & security");
    }
    Q_UNREACHABLE();
}

// These are identifiers rather than display text, so they bypass translation and stay the same in
// every language.
QString icon(SettingsSection section)
{
    switch (section) {
    case SettingsSection::profile:
        return QStringLiteral("person.text.rectangle");
    case SettingsSection::signature:
        return QStringLiteral("signature");
    case SettingsSection::insurance:
        return QStringLiteral("cross.case");
    case SettingsSection::general:
        return QStringLiteral("gearshape");
    case SettingsSection::iCloudSync:
        return QStringLiteral("icloud");
    case SettingsSection::backupRecovery:
        return QStringLiteral("key");
    case SettingsSection::storage:
        return QStringLiteral("internaldrive");
    }
    Q_UNREACHABLE();
}

// Moving a case to another group here also moves its row in the rail, because
// SettingsPageModel::groups() builds its rows from sections().
SettingsGroup group(SettingsSection section)
{
    switch (section) {
    case SettingsSection::profile:
    case SettingsSection::signature:
    case SettingsSection::insurance:
        return SettingsGroup::practice;
    case SettingsSection::general:
        return SettingsGroup::app;
    case SettingsSection::iCloudSync:
    case SettingsSection::backupRecovery:
    case SettingsSection::storage:
        return SettingsGroup::data;
    }
    Q_UNREACHABLE();
}

QList<SettingsSection> sections(SettingsGroup group)
{
    QList<SettingsSection> result;
    // The order within a group is that of allCases, not of the switch above. For
    // SettingsGroup::data the result holds iCloudSync, backupRecovery and storage; a group with no
    // section would give an empty list.
    for (const SettingsSection section : allCases<SettingsSection>()) {
        // The qualified name is required because the parameter group hides the function of the
        // same name.
        if (SettingsSections::group(section) == group)
            result.append(section);
    }
    return result;
}

} // namespace mivra::SettingsSections
