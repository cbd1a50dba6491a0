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
#include <QTest>
#include <QtPlugin>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <chrono>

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
    waitForImagesOfEveryWindow();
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
    // Qt's own wait, which also lets the first expose be handled, on the budget of every wait.
    if (!QTest::qWaitForWindowExposed(m_view.get(), int(stateBudget.count())))
        return nullptr;
    waitForFrame(*m_view);
    return m_view.get();
}

void ScreenHarness::waitForFrame(QQuickWindow &window, CallSite where)
{
    bool drawn = false;
    const QMetaObject::Connection frames =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
    window.update();
    waitUntil([&drawn] { return drawn; }, [] { return std::string("no frame drawn"); }, where);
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
    if (object->inherits("QQuickStackView"))
        return object->property("busy").toBool();
    // A state's transition. A stack's, a list's or a popup's says nothing (one the stack ran is
    // never marked as ended): the stack is busy, the popup not yet opened, instead.
    if (object->inherits("QQuickTransition")) {
        const QObject *owner = object->parent();
        return owner && !owner->inherits("QQuickStackView") && !owner->inherits("QQuickItemView")
               && !owner->inherits("QQuickPopup") && object->property("running").toBool();
    }
    if (object->inherits("QQuickPopup"))
        return object->property("visible").toBool() != object->property("opened").toBool();
    if (object->inherits("QQuickFlickable"))
        return object->property("moving").toBool();
    // A file dialog's folder still being read (FolderListModel.Loading).
    if (object->inherits("QQuickFolderListModel"))
        return object->property("status").toInt() == 2;
    return false;
}

// The first object under `object` in motion, or null. Both trees are searched: a popup or a
// transition belongs to the object that declares it, a loaded page only to the item it is shown in.
const QObject *inMotionUnder(const QObject *object, QSet<const QObject *> &seen)
{
    if (seen.contains(object))
        return nullptr;
    seen.insert(object);
    if (inMotion(object))
        return object;
    for (const QObject *child : object->children()) {
        if (const QObject *moving = inMotionUnder(child, seen))
            return moving;
    }
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        const QList<QQuickItem *> children = item->childItems();
        for (const QQuickItem *child : children) {
            if (const QObject *moving = inMotionUnder(child, seen))
                return moving;
        }
    }
    return nullptr;
}

// What keeps the window from settling, for the note of a wait that goes on; empty when settled.
QString unsettledBy(QQuickWindow &window)
{
    if (imageLoading(window.contentItem()))
        return QStringLiteral("an image still loading");
    QSet<const QObject *> seen;
    const QObject *moving = inMotionUnder(window.contentItem(), seen);
    if (!moving)
        return {};
    QString described = QString::fromLatin1(moving->metaObject()->className());
    if (!moving->objectName().isEmpty())
        described += QStringLiteral(" \"") + moving->objectName() + u'"';
    for (const QObject *up = moving->parent(); up; up = up->parent()) {
        if (!up->objectName().isEmpty()) {
            described += QStringLiteral(" in ") + QString::fromLatin1(up->metaObject()->className())
                + QStringLiteral(" \"") + up->objectName() + u'"';
            break;
        }
    }
    return described;
}

} // namespace

void ScreenHarness::waitUntilSettled(QQuickWindow &window, CallSite where)
{
    QString moving;
    if (!waitUntil(
            [&] {
                moving = unsettledBy(window);
                return moving.isEmpty();
            },
            [&] { return "the window is not settled, by " + moving.toStdString(); }, where))
        return;
    // The frame that draws where everything came to rest.
    waitForFrame(window, where);
}

void ScreenHarness::waitForImagesOfEveryWindow(CallSite where)
{
    waitUntil(
        [] {
            const QWindowList windows = QGuiApplication::topLevelWindows();
            return std::none_of(windows.begin(), windows.end(), [](QWindow *window) {
                const auto *quickWindow = qobject_cast<QQuickWindow *>(window);
                return quickWindow && imageLoading(quickWindow->contentItem());
            });
        },
        [] { return std::string("an image is still loading as the test ends"); }, where);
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
