#include "Container/MivraContainer.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/MivraRuntimeEnvironment.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/EventBus.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

namespace mivra {

namespace {

// Objects that live for the whole process and are not owned by the container.
template <typename T>
std::shared_ptr<T> unowned(T &object)
{
    return std::shared_ptr<T>(&object, [](T *) {});
}

} // namespace

void requireMainThread(const QString &key)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        throw std::logic_error("registration \"" + key.toStdString() + "\" is resolved only on the main thread");
}

MivraContainer::MivraContainer()
    : m_manager(std::make_shared<ContainerManager>())
{
}

MivraContainer &MivraContainer::shared()
{
    static MivraContainer container;
    return container;
}

Registration<AppDatabaseProvider> MivraContainer::databaseProvider() const
{
    return registration<AppDatabaseProvider>(QStringLiteral("databaseProvider"), Lifetime::shared, [] {
        try {
            // Test executables get a fresh provider over their own file. An application launch
            // opens the database without synchronisation until a sync layer drives it.
            const bool syncEnabled = MivraRuntimeEnvironment::isRunningTests();
            return std::make_shared<AppDatabaseProvider>(std::nullopt, syncEnabled);
        } catch (const std::exception &error) {
            qFatal("Failed to initialize database: %s", error.what());
        }
    });
}

Registration<DatabasePool> MivraContainer::database() const
{
    return registration<DatabasePool>(QStringLiteral("database"), Lifetime::shared, [this] {
        const std::shared_ptr<AppDatabaseProvider> provider = databaseProvider().resolve();
        return std::shared_ptr<DatabasePool>(provider, &provider->dbPool());
    });
}

Registration<DatabaseBackupManager> MivraContainer::backupManager() const
{
    return registration<DatabaseBackupManager>(QStringLiteral("backupManager"), Lifetime::shared, [this] {
        const std::shared_ptr<AppDatabaseProvider> provider = databaseProvider().resolve();
        return std::shared_ptr<DatabaseBackupManager>(provider, &provider->backupManager());
    });
}

Registration<EventBus> MivraContainer::eventBus() const
{
    return registration<EventBus>(QStringLiteral("eventBus"), Lifetime::shared,
                                  [] { return unowned(EventBus::shared()); });
}

Registration<AppLogger> MivraContainer::appLogger() const
{
    return registration<AppLogger>(QStringLiteral("appLogger"), Lifetime::shared,
                                   [] { return unowned(AppLogger::shared()); });
}

} // namespace mivra
