#pragma once

#include "Settings/AppSettingsModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

class InvoiceAccountStore;
class SettingsCoordinator;
class SettingsPageModel;

// Makes the settings page's view models: one navigation model and one app settings model per
// page, and one AI account store per set of account cards. The profile sections' models come
// from `profiles` (the provider profile factory), which the page calls by name so this module
// stays below the onboarding screens that embed the account cards. The shell holds one. Main
// thread.
class SettingsScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_MOC_INCLUDE("Settings/SettingsPageModel.h")
    Q_MOC_INCLUDE("AITools/InvoiceAccountStore.h")
    Q_MOC_INCLUDE("Settings/SettingsCoordinator.h")

    Q_PROPERTY(QObject *profiles READ profiles CONSTANT)
    // The one coordinator of the run.
    Q_PROPERTY(mivra::SettingsCoordinator *coordinator READ coordinator CONSTANT)

public:
    SettingsScreens(AppSettingsModel::Services services, std::function<InvoiceAccountStore *()> makeAccountStore,
                    QObject *profiles, QObject *parent = nullptr);

    QObject *profiles() const { return m_profiles; }
    SettingsCoordinator *coordinator() const;

    // Owned by QML. `initialSection` is a section's name, or "" for the top of the page.
    Q_INVOKABLE mivra::SettingsPageModel *makePage(const QString &initialSection) const;
    Q_INVOKABLE mivra::AppSettingsModel *makeAppSettings() const;
    Q_INVOKABLE mivra::InvoiceAccountStore *makeAccountStore() const;

private:
    AppSettingsModel::Services m_services;
    std::function<InvoiceAccountStore *()> m_makeAccountStore;
    QPointer<QObject> m_profiles;
};

} // namespace mivra
