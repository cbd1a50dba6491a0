#include "Settings/SettingsScreens.h"

#include "AITools/InvoiceAccountStore.h"
#include "Settings/SettingsCoordinator.h"
#include "Settings/SettingsPageModel.h"

#include <QQmlEngine>

namespace mivra {

namespace {

template <typename T>
T *ownedByQml(T *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

} // namespace

SettingsScreens::SettingsScreens(AppSettingsModel::Services services,
                                 std::function<InvoiceAccountStore *()> makeAccountStore, QObject *profiles,
                                 QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_makeAccountStore(std::move(makeAccountStore))
    , m_profiles(profiles)
{
}

SettingsCoordinator *SettingsScreens::coordinator() const
{
    return SettingsCoordinator::shared();
}

SettingsPageModel *SettingsScreens::makePage(const QString &initialSection) const
{
    return ownedByQml(new SettingsPageModel(fromText<SettingsSection>(initialSection)));
}

AppSettingsModel *SettingsScreens::makeAppSettings() const
{
    return ownedByQml(new AppSettingsModel(m_services));
}

InvoiceAccountStore *SettingsScreens::makeAccountStore() const
{
    return ownedByQml(m_makeAccountStore ? m_makeAccountStore() : new InvoiceAccountStore());
}

} // namespace mivra
