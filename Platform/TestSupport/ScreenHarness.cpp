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

} // namespace

QImage ScreenHarness::grab()
{
    return m_view ? grabLoaded(*m_view) : QImage();
}

QImage ScreenHarness::grabLoaded(QQuickWindow &window)
{
    waitUntil([&] { return !imageLoading(window.contentItem()); });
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
    if (!writeScreenshot(grab(), path))
        return {};
    return path;
}

bool ScreenHarness::writeScreenshot(const QImage &image, const QString &path)
{
    // Zlib's fastest level: the same pixels in a file somewhat larger, written in a fraction of the
    // time that the default level takes over a window drawn at twice its size.
    constexpr int fastestCompression = 85; // Qt's PNG quality 85 is zlib level 1
    return !image.isNull() && image.save(path, "PNG", fastestCompression);
}

} // namespace mivra::test
