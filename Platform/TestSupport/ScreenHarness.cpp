#include "TestSupport/ScreenHarness.h"

#include "BuildPaths.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "UIKit/UIKit.h"
#include "Waiting.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QtPlugin>
#include <QtQml/QQmlExtensionPlugin>
#include <QTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Mivra_UIPlugin)

namespace mivra::test {

ScreenHarness::ScreenHarness(const QString &language, Theme::Appearance appearance)
    : m_previousLocale(QLocale())
{
    UIKit::prepareApplication();
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(13);
    QGuiApplication::setFont(font);

    const QLocale locale(language);
    QLocale::setDefault(locale);
    TranslationCatalogue::install(locale);
    Theme::instance()->setAppearance(appearance);
    Theme::instance()->applyToApplication();

    m_engine = std::make_unique<QQmlEngine>();
    UIKit::prepareEngine(*m_engine);
}

ScreenHarness::~ScreenHarness()
{
    if (m_view) {
        // Hidden first, so the render loop lets go of the window's scene graph and textures.
        m_view->hide();
        m_view->releaseResources();
        QCoreApplication::processEvents();
    }
    m_view.reset();
    m_engine.reset();
    TranslationCatalogue::uninstall();
    QLocale::setDefault(m_previousLocale);
}

QQuickView *ScreenHarness::show(const QUrl &qml, const QSize &size, const QVariantMap &properties)
{
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setColor(Theme::instance()->windowBackground());
    m_view->setInitialProperties(properties);
    m_view->setSource(qml);
    if (m_view->status() != QQuickView::Ready)
        return nullptr;
    m_view->resize(size);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return nullptr;
    waitForFrame(*m_view);
    return m_view.get();
}

void ScreenHarness::waitForFrame(QQuickWindow &window)
{
    bool drawn = false;
    const QMetaObject::Connection frames =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
    window.update();
    waitUntil([&drawn] { return drawn; });
    QObject::disconnect(frames);
    // What the frame queued (a call made later, a zero-time timer).
    QCoreApplication::processEvents();
}

namespace {

// Whether an image under `item` (an Image, an AnimatedImage, ...) is still loading.
bool imageLoading(const QQuickItem *item)
{
    constexpr int loadingStatus = 2; // Image.Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == loadingStatus)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), imageLoading);
}

// Whether `object` is on its way somewhere: a transition running (a page pushed, a row added), a
// popup entering or leaving, a list still moving after a flick or a turn of the wheel, a folder
// being listed.
bool inMotion(const QObject *object)
{
    if (object->inherits("QQuickTransition") || object->inherits("QQuickStackView"))
        return object->property(object->inherits("QQuickTransition") ? "running" : "busy").toBool();
    if (object->inherits("QQuickPopup"))
        return object->property("visible").toBool() != object->property("opened").toBool();
    if (object->inherits("QQuickFlickable"))
        return object->property("moving").toBool();
    // A file dialog's folder still being read (FolderListModel.Loading).
    if (object->inherits("QQuickFolderListModel"))
        return object->property("status").toInt() == 2;
    return false;
}

// Whether anything under `object` is in motion. Both trees are searched: a popup or a transition
// belongs to the object that declares it, a loaded page only to the item it is shown in.
bool anythingInMotion(const QObject *object, QSet<const QObject *> &seen)
{
    if (seen.contains(object))
        return false;
    seen.insert(object);
    if (inMotion(object))
        return true;
    const QObjectList children = object->children();
    if (std::any_of(children.begin(), children.end(), [&](const QObject *child) { return anythingInMotion(child, seen); }))
        return true;
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        const QList<QQuickItem *> items = item->childItems();
        return std::any_of(items.begin(), items.end(), [&](const QQuickItem *child) { return anythingInMotion(child, seen); });
    }
    return false;
}

} // namespace

bool ScreenHarness::isSettled(QQuickWindow &window)
{
    QSet<const QObject *> seen;
    return !imageLoading(window.contentItem()) && !anythingInMotion(window.contentItem(), seen);
}

void ScreenHarness::waitUntilSettled(QQuickWindow &window)
{
    waitUntil([&] { return isSettled(window); });
    // The frame that draws where everything came to rest.
    waitForFrame(window);
}

QImage ScreenHarness::grab()
{
    return m_view ? grabLoaded(*m_view) : QImage();
}

QImage ScreenHarness::grabLoaded(QQuickWindow &window)
{
    waitUntilSettled(window);
    return window.grabWindow();
}

QString ScreenHarness::screenshotFolder()
{
    return inBuild(QStringLiteral(MIVRA_SCREENSHOT_DIR));
}

QString ScreenHarness::saveScreenshot(const QString &name)
{
    QDir().mkpath(screenshotFolder());
    const QString path = screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage image = grab();
    if (image.isNull() || !image.save(path))
        return {};
    return path;
}

} // namespace mivra::test
