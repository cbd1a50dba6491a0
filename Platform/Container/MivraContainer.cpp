#include "Container/MivraContainer.h"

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
