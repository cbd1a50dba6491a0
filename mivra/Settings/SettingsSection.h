#pragma once

#include "Domain/EnumText.h"

#include <QList>
#include <QString>

namespace mivra {

// The settings page's sections, in page order; their texts are the names the navigation uses
// ("openSettings" and the main view's settings target).
enum class SettingsSection { profile, signature, insurance, general, iCloudSync, backupRecovery, storage };

// The rail's groups, in page order.
enum class SettingsGroup { practice, app, data };

template <>
struct StoredCases<SettingsSection> {
    static constexpr StoredCase<SettingsSection> cases[] = {
        {SettingsSection::profile, u"profile"},
        {SettingsSection::signature, u"signature"},
        {SettingsSection::insurance, u"insurance"},
        {SettingsSection::general, u"general"},
        {SettingsSection::iCloudSync, u"iCloudSync"},
        {SettingsSection::backupRecovery, u"backupRecovery"},
        {SettingsSection::storage, u"storage"},
    };
};

template <>
struct StoredCases<SettingsGroup> {
    static constexpr StoredCase<SettingsGroup> cases[] = {
        {SettingsGroup::practice, u"practice"},
        {SettingsGroup::app, u"app"},
        {SettingsGroup::data, u"data"},
    };
};

namespace SettingsSections {

// In the current language, read anew at each call.
QString title(SettingsSection section);
QString title(SettingsGroup group);
// The symbol's name.
QString icon(SettingsSection section);
SettingsGroup group(SettingsSection section);
// The group's sections in page order.
QList<SettingsSection> sections(SettingsGroup group);

} // namespace SettingsSections
} // namespace mivra
