#include "Shell/WindowEngine.h"

#include "UIKit/UIKit.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace mivra {

namespace {

QUrl windowUrl(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/Mivra/Shell/") + file);
}

} // namespace

WindowEngine::WindowEngine()
    : m_engine(std::make_unique<QQmlEngine>())
{
    UIKit::prepareEngine(*m_engine);
}

WindowEngine::~WindowEngine() = default;

void WindowEngine::preload(const QString &file)
{
    if (!m_components.contains(file))
        m_components[file] = std::make_unique<QQmlComponent>(m_engine.get(), windowUrl(file), QQmlComponent::Asynchronous);
}

QQmlComponent &WindowEngine::component(const QString &file)
{
    std::unique_ptr<QQmlComponent> &component = m_components[file];
    // A synchronous load of a file still loading in the background waits for that load.
    if (!component || component->isLoading())
        component = std::make_unique<QQmlComponent>(m_engine.get(), windowUrl(file));
    return *component;
}

} // namespace mivra
