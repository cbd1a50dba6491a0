#include "RoadHarness.h"

#include "SurfaceGeometry.h"

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Container/MivraContainer.h"
#include "Database/AppDatabaseProvider.h"
#include "Infrastructure/AppLogger.h"
#include "Keychain/InMemoryKeychain.h"
#include "Keychain/KeychainFactory.h"
#include "Profile/ProfileFormModel.h"
#include "Shell/AppDefaults.h"
#include "Shell/AppWindows.h"
#include "Transcription/TranscriptionQueueService.h"
#include "Archive/ArchiveImportService.h"
#include "Shell/BackgroundWorkLaunch.h"
#include "Shell/LaunchServices.h"
#include "Shell/LaunchTasks.h"
#include "Shell/QuitController.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/FixturePractice.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "UIKit/ModalDialogs.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace mivra::test {

namespace {

// The folders a fresh home replaces, each below the home.
constexpr std::pair<const char *, const char *> homeFolders[] = {
    {"XDG_DATA_HOME", ".local/share"}, {"XDG_CONFIG_HOME", ".config"}, {"XDG_CACHE_HOME", ".cache"}};

// DialogButtonBox.AcceptRole, the role of a dialog's Open or Save button.
constexpr int acceptRole = 0;
// QQuickFileDialog::FileMode::SaveFile.
constexpr int saveFileMode = 2;

// Every shown item under `item`, in drawing order (later ones draw on top).
void collectShown(QQuickItem *item, QList<QQuickItem *> &shown)
{
    if (!isShown(*item))
        return;
    shown.append(item);
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : children)
        collectShown(child, shown);
}

// The last shown item under `root` that `matches`, the one drawn on top; one inside the window
// before one scrolled out of it.
QQuickItem *topmost(QQuickItem *root, const std::function<bool(const QQuickItem *)> &matches)
{
    QList<QQuickItem *> shown;
    collectShown(root, shown);
    const QRectF window(0, 0, root->window()->width(), root->window()->height());
    QQuickItem *outside = nullptr;
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        QQuickItem *item = *it;
        if (!matches(item))
            continue;
        if (item->mapRectToScene(item->boundingRect()).intersects(window))
            return item;
        if (!outside)
            outside = item;
    }
    return outside;
}

// The part of the window in which `item` can be seen: the window cut by every clipping or
// scrolling ancestor.
QRectF viewport(const QQuickItem *item)
{
    QRectF seen(0, 0, item->window()->width(), item->window()->height());
    for (const QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->clip() || ancestor->inherits("QQuickFlickable"))
            seen &= ancestor->mapRectToScene(ancestor->boundingRect());
    }
    return seen;
}

// The item a press at `point` (window coordinates) goes to under `item`: the topmost shown,
// enabled item there that takes the left button, as far as no clipping item hides the point.
// The popups' overlay takes the press itself only while a modal popup is open.
QQuickItem *pressTarget(QQuickItem *item, QPointF point)
{
    if (!isShown(*item) || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(point);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *target = pressTarget(*it, point))
            return target;
    }
    if (item->inherits("QQuickOverlay")) {
        for (const QObject *surface : SurfaceGeometry::openSurfaces(*item->window())) {
            if (surface->property("modal").toBool())
                return item;
        }
        return nullptr;
    }
    if ((item->acceptedMouseButtons() & Qt::LeftButton) && item->contains(local))
        return item;
    return nullptr;
}

// Whether a click at `point` reaches `item`: the point is in sight, and what takes the press there
// is the item, inside it or around it (a button around its label).
bool reaches(QQuickItem *item, QPointF point)
{
    if (!viewport(item).contains(point))
        return false;
    QQuickItem *target = pressTarget(item->window()->contentItem(), point);
    return !target || target == item || item->isAncestorOf(target) || target->isAncestorOf(item);
}

// Waits until the item stays where it is (no page sliding in, no sheet growing): unmoved over a
// few rounds of events, in each of which due animation steps run. False when it goes away
// meanwhile; fails the test when it never rests.
bool waitUntilRests(const QPointer<QQuickItem> &target)
{
    QRectF last;
    int still = 0;
    const bool rested = QTest::qWaitFor(
        [&] {
            if (!target)
                return true;
            const QRectF now = target->mapRectToScene(target->boundingRect());
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 5;
        },
        int(std::chrono::milliseconds(Road::stateBudget).count()));
    if (!rested)
        ADD_FAILURE() << "what was to be clicked never came to rest, at " << last.x() << "," << last.y();
    return !target.isNull();
}

// What a failed click met: the item the press went to and how busy the background pool was, for
// telling an item in the way from work that never came back.
std::string clickDiagnosis(QQuickWindow &window, QPointF point)
{
    std::string said;
    if (const QQuickItem *target = pressTarget(window.contentItem(), point)) {
        const QRectF place = target->mapRectToScene(target->boundingRect());
        said += "; the press goes to " + std::string(target->metaObject()->className()) + " \""
              + target->objectName().toStdString() + "\" at " + std::to_string(int(place.x())) + ","
              + std::to_string(int(place.y())) + " " + std::to_string(int(place.width())) + "x"
              + std::to_string(int(place.height()));
    } else {
        said += "; the press goes to no item";
    }
    // The window takes no input while a dialog is open over it.
    if (ModalDialogs::isBlockedByDesktopDialog(&window))
        said += "; the window takes no input: a dialog counts as open over it";
    const QThreadPool &pool = *QThreadPool::globalInstance();
    said += "; background pool " + std::to_string(pool.activeThreadCount()) + " of "
          + std::to_string(pool.maxThreadCount()) + " threads busy";
    return said;
}

// Which items a click's press and release were delivered to, while it lives: a click that left
// its control untouched says where it went instead.
class DeliveryRecorder : public QObject
{
public:
    DeliveryRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveryRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Empty when both reached `item`, something inside it or something around it.
    std::string missed(const QQuickItem *item) const
    {
        const auto related = [item](const QPointer<QQuickItem> &receiver) {
            return receiver && (receiver == item || item->isAncestorOf(receiver) || receiver->isAncestorOf(item));
        };
        std::string said = m_windowSaw.empty() ? std::string("no window took the press;") : m_windowSaw;
        bool reached = true;
        for (const auto &[kind, receivers] : {std::pair{"press", &m_pressed}, std::pair{"release", &m_released}}) {
            if (std::any_of(receivers->cbegin(), receivers->cend(), related))
                continue;
            reached = false;
            said += std::string(" its ") + kind + " reached ";
            if (receivers->isEmpty())
                said += "no item";
            for (const QPointer<QQuickItem> &receiver : *receivers) {
                if (receiver)
                    said += describe(receiver) + " ";
            }
        }
        return reached ? std::string() : said;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
            // What held the pointer as the window took the press: a grab left over from an
            // earlier press keeps a press from the items under it. At the release, what the
            // press's delivery left holding it (a pointer handler takes a press unseen here).
            auto *press = static_cast<QPointerEvent *>(event);
            m_windowSaw += " " + describe(watched) + (event->type() == QEvent::MouseButtonPress ? " took the press" : " took the release");
            if (!press->points().isEmpty()) {
                const QEventPoint &point = press->points().constFirst();
                if (QObject *grabber = press->exclusiveGrabber(point))
                    m_windowSaw += ", held by " + describe(grabber);
                for (const QPointer<QObject> &passive : press->passiveGrabbers(point))
                    m_windowSaw += ", watched by " + describe(passive);
            }
            m_windowSaw += ";";
        }
        if (auto *item = qobject_cast<QQuickItem *>(watched)) {
            if (event->type() == QEvent::MouseButtonPress)
                m_pressed << item;
            else if (event->type() == QEvent::MouseButtonRelease)
                m_released << item;
        }
        return false;
    }

private:
    static std::string describe(const QObject *object)
    {
        if (!object)
            return "nothing";
        std::string said = std::string(object->metaObject()->className()) + " \"" + object->objectName().toStdString() + "\"";
        const QObject *item = object;
        while (item && !qobject_cast<const QQuickItem *>(item))
            item = item->parent();
        if (item && item != object)
            said += " of " + std::string(item->metaObject()->className()) + " \"" + item->objectName().toStdString() + "\"";
        if (const auto *inItem = qobject_cast<const QQuickItem *>(item); inItem && inItem->window())
            said += " in window " + std::to_string(reinterpret_cast<std::uintptr_t>(inItem->window()));
        else if (object->isWindowType())
            said += " " + std::to_string(reinterpret_cast<std::uintptr_t>(object));
        return said;
    }

    QList<QPointer<QQuickItem>> m_pressed;
    QList<QPointer<QQuickItem>> m_released;
    std::string m_windowSaw;
};

QQuickItem *scrollingAncestor(const QQuickItem *item)
{
    for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->inherits("QQuickFlickable"))
            return ancestor;
    }
    return nullptr;
}

QString sizeName(Road::WindowSize size)
{
    return size == Road::WindowSize::minimum ? QStringLiteral("minimum") : QStringLiteral("standard");
}

} // namespace

Road::Road()
    : Road(Options())
{
}

Road::Road(const Options &options)
    : m_options(options)
{
    // The process's log is placed on first use. Placed here, it stays in the program's own home:
    // placed in this road's home, it would write that folder back after the road removed it.
    AppLogger::shared();
    // A fresh home: the application's data, settings and tool folder start empty.
    m_previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    for (const auto &[variable, folder] : homeFolders) {
        QDir(m_home.path()).mkpath(QString::fromLatin1(folder));
        qputenv(variable, QFile::encodeName(m_home.filePath(QString::fromLatin1(folder))));
    }
    // Settings files are found once per process: point them at this home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath(QStringLiteral(".config")));
    // Reads of the keychain go to one of the road's own, never to this machine's.
    KeychainFactory::setShared(std::make_shared<InMemoryKeychain>());

    AppDefaults::registerAppDefaults();
    m_screen = std::make_unique<ScreenHarness>(options.language, options.appearance);
    m_practice = std::make_unique<FixturePractice>();
    m_container = std::make_unique<MivraContainer>();
    m_container->databaseProvider().replace([provider = m_practice->provider()] { return provider; });
    if (options.prepare)
        options.prepare(*m_container);
    // As start-up does: an import the last run left unfinished is told of.
    const bool importUnfinished = ArchiveImportService::purgeLeftovers(*m_container->fileStorageManager().resolve());
    ClinicalTimelineProviderRegistry::shared().registerDefaultProviders();
    m_services = std::make_unique<LaunchServices>();
    BackgroundWorkLaunch::install(*m_services, *m_container);
    m_tasks = std::make_unique<LaunchTasks>(*m_container, *m_services, false);
    m_quit = std::make_unique<QuitController>(*m_services, std::chrono::milliseconds(10), [this] {
        if (m_onQuit)
            m_onQuit();
    });
    m_windows = std::make_unique<AppWindows>(*m_container, *m_services, *m_quit, *m_tasks,
                                             AppWindows::Launch{false, LaunchSyncDecision::localOnly(), {}, false, importUnfinished});
    m_catcher = std::make_unique<QmlWarningCatcher>(m_windows->engine());
    m_tasks->startOnFirstFrame(*m_windows, std::chrono::seconds(3)); // as the application's start-up does
    if (!m_windows->open()) {
        ADD_FAILURE() << "the main window did not open: " << m_catcher->warnings().join(u'\n').toStdString();
        return;
    }
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            m_window = quick;
    }
    if (!m_window) {
        ADD_FAILURE() << "no main window is shown";
        return;
    }
    prepareWindow();
}

void Road::prepareWindow()
{
    if (m_options.size == WindowSize::minimum)
        m_window->resize(m_window->minimumSize());
    if (!waitUntil([this] { return m_window->isExposed(); }))
        ADD_FAILURE() << "the main window was never exposed";
    // The practice is there once the sidebar lists its patients.
    QQuickItem *sidebar = waitForItem(QStringLiteral("sidebarList"));
    if (!sidebar || !waitUntil([&] { return sidebar->property("count").toInt() >= 2; }))
        ADD_FAILURE() << "the sidebar never listed the practice's patients";
}

QQuickWindow *Road::openAnotherWindow()
{
    QSet<QWindow *> before;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        before.insert(window);
    m_windows->openNewWindow();
    QQuickWindow *opened = nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible() && !before.contains(window))
            opened = quick;
    }
    if (!opened) {
        ADD_FAILURE() << "no other main window opened";
        return nullptr;
    }
    drive(opened);
    prepareWindow();
    return opened;
}

void Road::drive(QQuickWindow *window)
{
    m_window = window;
    window->requestActivate();
    if (!waitUntil([window] { return window->isActive(); }))
        ADD_FAILURE() << "the window never became active";
}

Road::~Road()
{
    if (m_catcher) {
        QStringList warnings = m_catcher->warnings();
        for (const QString &expected : std::as_const(m_expectedWarnings)) {
            EXPECT_GT(warnings.removeIf([&](const QString &warning) { return warning.contains(expected); }), 0)
                << "the road never logged \"" << expected.toStdString() << '"';
        }
        EXPECT_TRUE(warnings.isEmpty()) << "warnings on the road:\n" << warnings.join(u'\n').toStdString();
    }
    test::ScreenHarness::waitForImagesOfEveryWindow();
    m_windows.reset();
    QCoreApplication::processEvents();
    // As at the application's quit: the transcription worker ends before what it uses goes.
    m_container->transcriptionQueueService().resolve()->stop();
    // Background work the road started (a reading, a save) ends before the services it uses go.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    m_catcher.reset();
    m_quit.reset();
    m_tasks.reset();
    m_services.reset();
    m_container.reset();
    QThreadPool::globalInstance()->waitForDone();
    m_practice.reset();
    m_screen.reset();
    KeychainFactory::setShared(nullptr);
    for (const auto &[variable, folder] : homeFolders)
        qunsetenv(variable);
    qputenv("HOME", m_previousHome);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QFile::decodeName(m_previousHome) + QStringLiteral("/.config"));
}

void Road::endLikeTheApplication()
{
    m_container->transcriptionQueueService().resolve()->stop();
    m_container->databaseProvider().resolve()->dbPool().stopObservations();
    QThreadPool::globalInstance()->waitForDone();
    m_window = nullptr;
    m_windows.reset();
    QThreadPool::globalInstance()->waitForDone();
    waitForProfileWrites();
}

QString Road::dataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QQuickItem *Road::item(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    return topmost(m_window->contentItem(), [&](const QQuickItem *item) { return item->objectName() == objectName; });
}

QQuickItem *Road::itemWithText(const QString &text) const
{
    if (!m_window)
        return nullptr;
    return topmost(m_window->contentItem(), [&](const QQuickItem *item) {
        const QVariant shown = item->property("text");
        return shown.isValid() && shown.toString() == text;
    });
}

QQuickItem *Road::itemWhere(const std::function<bool(const QQuickItem *)> &matches) const
{
    return m_window ? topmost(m_window->contentItem(), matches) : nullptr;
}

QString Road::text(const char *context, const char *english, int count)
{
    return QCoreApplication::translate(context, english, nullptr, count);
}

QQuickItem *Road::waitForItem(const QString &objectName, std::chrono::milliseconds timeout)
{
    QQuickItem *found = nullptr;
    waitUntil([&] { return (found = item(objectName)) != nullptr; }, timeout);
    return found;
}

QQuickItem *Road::waitForText(const QString &text, std::chrono::milliseconds timeout)
{
    QQuickItem *found = nullptr;
    waitUntil([&] { return (found = itemWithText(text)) != nullptr; }, timeout);
    return found;
}

QObject *Road::waitForSurface(const QString &objectNameOrText, std::chrono::milliseconds timeout)
{
    QObject *found = nullptr;
    waitUntil(
        [&] {
            if (!m_window)
                return false;
            for (QObject *surface : SurfaceGeometry::openSurfaces(*m_window)) {
                if (surface->objectName() == objectNameOrText) {
                    found = surface;
                    return true;
                }
                auto *content = surface->property("contentItem").value<QQuickItem *>();
                QQuickItem *popupItem = content ? content->parentItem() : nullptr;
                if (popupItem && topmost(popupItem, [&](const QQuickItem *item) {
                        return item->property("text").toString() == objectNameOrText;
                    })) {
                    found = surface;
                    return true;
                }
            }
            return false;
        },
        timeout);
    if (!found) {
        // Said for the test that fails on it: what was open instead, and whether background work
        // the surface waits for was stuck.
        QStringList open;
        if (m_window) {
            for (const QObject *surface : SurfaceGeometry::openSurfaces(*m_window))
                open << QString::fromLatin1(surface->metaObject()->className()) + u' ' + surface->objectName();
        }
        const QThreadPool &pool = *QThreadPool::globalInstance();
        std::cout << "no surface \"" << objectNameOrText.toStdString() << "\" came; open: "
                  << (open.isEmpty() ? QStringLiteral("none") : open.join(QStringLiteral(", "))).toStdString()
                  << "; background pool " << pool.activeThreadCount() << " of " << pool.maxThreadCount()
                  << " threads busy" << std::endl;
    }
    return found;
}

QObject *Road::waitForFileDialog(std::chrono::milliseconds timeout)
{
    QObject *found = nullptr;
    waitUntil(
        [&] {
            if (!m_window)
                return false;
            for (QObject *object : m_window->findChildren<QObject *>()) {
                if (object->inherits("QQuickFileDialog") && object->property("visible").toBool())
                    return (found = object) != nullptr;
            }
            return false;
        },
        timeout);
    return found;
}

void Road::acceptFileDialog()
{
    // The button that the dialog's button box gives the accepting role (its attached object says so).
    QQuickItem *accept = itemWhere([](const QQuickItem *item) {
        const QQuickItem *box = item->parentItem();
        while (box && !box->inherits("QQuickDialogButtonBox"))
            box = box->parentItem();
        if (!box || !item->inherits("QQuickAbstractButton"))
            return false;
        for (const QObject *attached : item->children()) {
            if (attached->inherits("QQuickDialogButtonBoxAttached"))
                return attached->property("buttonRole").toInt() == acceptRole;
        }
        return false;
    });
    if (!accept) {
        ADD_FAILURE() << "no file dialog offers to accept, in " << grab(QStringLiteral("failed-click")).toStdString();
        return;
    }
    // Qt's own dialog labels its accepting button "Open" even in save mode unless it is told.
    const QObject *dialog = waitForFileDialog();
    if (dialog && dialog->property("fileMode").toInt() == saveFileMode) {
        EXPECT_NE(accept->property("text").toString(), text("QPlatformTheme", "Open"))
            << "a save dialog offers Open, in " << shoot(QStringLiteral("save-dialog-says-open")).toStdString();
    }
    click(accept);
}

void Road::click(QQuickItem *item)
{
    if (!item) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    click(item, QPointF(item->width() / 2, item->height() / 2));
}

void Road::click(QQuickItem *item, QPointF at)
{
    if (!item || !m_window) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    // A page sliding in or a sheet growing moves what is to be clicked: wait until it rests.
    QPointer<QQuickItem> target(item);
    if (!waitUntilRests(target)) {
        ADD_FAILURE() << "what was to be clicked went away";
        return;
    }
    // What lies below the fold is scrolled to with the wheel, as a doctor would. A list may be
    // rebuilt while it scrolls, taking the item or the list with it: both are watched.
    for (int turn = 0; turn < 60 && target && !reaches(target, target->mapToScene(at)); ++turn) {
        const QPointer<QQuickItem> scroller(scrollingAncestor(target));
        if (!scroller)
            break;
        const qreal y = target->mapToScene(at).y();
        const QRectF seen = scroller->mapRectToScene(scroller->boundingRect());
        const QPointF wheelAt = scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() / 2));
        const QVariant before = scroller->property("contentY");
        // The turn starts the list moving at once, unless it already stands at its end: the next
        // turn waits until it has stopped.
        turnWheel(wheelAt, y > seen.center().y() ? -1 : 1);
        if (!QTest::qWaitFor([&] { return !scroller || !scroller->property("moving").toBool(); },
                             int(std::chrono::milliseconds(stateBudget).count()))) {
            ADD_FAILURE() << "the list turned to reach what was to be clicked never stopped";
            return;
        }
        if (scroller && scroller->property("contentY") == before)
            break;
    }
    if (!target) {
        ADD_FAILURE() << "what was to be clicked went away while its list scrolled";
        return;
    }
    const QPoint point = item->mapToScene(at).toPoint();
    if (!reaches(item, item->mapToScene(at))) {
        ADD_FAILURE() << "the click at " << point.x() << "," << point.y() << " would not reach " << item->metaObject()->className()
                      << clickDiagnosis(*m_window, item->mapToScene(at)) << ", in "
                      << grab(QStringLiteral("failed-click")).toStdString();
        return;
    }
    if (!QRect(QPoint(0, 0), m_window->size()).contains(point)) {
        ADD_FAILURE() << "the click at " << point.x() << "," << point.y() << " falls outside the window";
        return;
    }
    const DeliveryRecorder delivered;
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
    if (const std::string missed = target ? delivered.missed(target) : std::string(); !missed.empty()) {
        const QWindow *modal = QGuiApplication::modalWindow();
        std::cout << "the click at " << point.x() << "," << point.y() << " in window " << reinterpret_cast<std::uintptr_t>(static_cast<QQuickWindow *>(m_window)) << " on " << target->metaObject()->className()
                  << " \"" << target->objectName().toStdString() << "\" missed it: " << missed
                  << (modal ? "; a modal window is open: " + modal->title().toStdString() : std::string())
                  << clickDiagnosis(*m_window, target->mapToScene(at)) << std::endl;
    }
    checkSurfaces();
}

void Road::clickAtOnce(QQuickItem *item)
{
    if (!item || !m_window) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    const QPoint point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
    checkSurfaces();
}

bool Road::clickText(const QString &text)
{
    return clickShown(text, [&](const QQuickItem *item) {
        const QVariant shown = item->property("text");
        return shown.isValid() && shown.toString() == text;
    });
}

bool Road::openRecordOf(const QString &patientName)
{
    const auto sidebarRow = [&](const QQuickItem *item) {
        if (item->property("text").toString() != patientName)
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == u"sidebarList")
                return true;
        }
        return false;
    };
    const auto recordShown = [&] {
        return itemWhere([&](const QQuickItem *item) {
                   return item->objectName() == u"patientName" && item->isVisible()
                       && item->property("text").toString() == patientName;
               }) != nullptr;
    };
    // A click that lands as the list is made anew meets no row; as a doctor would, the road
    // clicks the row again when the record has not come.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!clickShown(patientName, sidebarRow))
            return false;
        if (waitUntil(recordShown, std::chrono::seconds(30)))
            return true;
    }
    const QQuickItem *row = itemWhere(sidebarRow);
    ADD_FAILURE() << patientName.toStdString() << "'s record never opened"
                  << (row ? clickDiagnosis(*m_window, row->mapToScene(QPointF(row->width() / 2, row->height() / 2))) : "; no row")
                  << ", in " << grab(QStringLiteral("record-not-opened")).toStdString();
    return false;
}

bool Road::clickShown(const QString &what, const std::function<bool(const QQuickItem *)> &matches)
{
    // A list made anew (its model reset) replaces the row that shows the text while the click
    // waits for it to rest: the click then goes to the row that shows the text now.
    QQuickItem *found = nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
        waitUntil([&] { return (found = itemWhere(matches)) != nullptr; });
        if (!found || waitUntilRests(QPointer<QQuickItem>(found)))
            break;
        found = nullptr;
    }
    // A page leaving under the one coming in can show the same text (in Spanish the record's
    // "Generate Claim" and the visit's "Generate claim" read alike): of what shows it, the click
    // goes to what a press would reach.
    const auto reachedInItsMiddle = [](const QQuickItem *item) {
        auto *shown = const_cast<QQuickItem *>(item);
        return reaches(shown, shown->mapToScene(shown->boundingRect().center()));
    };
    if (found && !reachedInItsMiddle(found)) {
        if (QQuickItem *reached =
                itemWhere([&](const QQuickItem *item) { return matches(item) && reachedInItsMiddle(item); }))
            found = reached;
    }
    if (!found) {
        ADD_FAILURE() << "nothing shows \"" << what.toStdString() << "\", in "
                      << grab(QStringLiteral("failed-click")).toStdString();
        return false;
    }
    click(found);
    return true;
}

void Road::turnWheel(QPointF at, int notches, Qt::Orientation orientation)
{
    const QPoint angle = orientation == Qt::Vertical ? QPoint(0, 120 * notches) : QPoint(120 * notches, 0);
    QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // On the clock of QTest's mouse events: a scrolling area drops a turn stamped no later than
    // the last press it saw, as it would a stale event.
    QTest::lastMouseTimestamp += 500;
    wheel.setTimestamp(ulong(QTest::lastMouseTimestamp));
    QCoreApplication::sendEvent(m_window, &wheel);
}

void Road::type(const QString &text)
{
    // As a keyboard types them: each character pressed and released, its text with it.
    for (const QChar character : text) {
        const auto key = character.isLetterOrNumber() && character.unicode() < 128
                             ? Qt::Key(character.toUpper().unicode())
                             : character == u' ' ? Qt::Key_Space : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(m_window, &release);
    }
    checkSurfaces();
}

void Road::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, Qt::Key(key), modifiers);
    checkSurfaces();
}

void Road::dropFiles(const QStringList &paths, QQuickItem *onto)
{
    if (!onto || !m_window) {
        ADD_FAILURE() << "nothing to drop the files on";
        return;
    }
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPointF at = onto->mapToScene(QPointF(onto->width() / 2, onto->height() / 2));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &drop);
    checkSurfaces();
}

bool Road::waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const bool held = QTest::qWaitFor(
        [&] {
            checkSurfaces();
            return condition();
        },
        int(timeout.count()));
    checkSurfaces();
    return held;
}

void Road::checkSurfaces()
{
    if (!m_window)
        return;
    countFrames();
    // What is open, and where, shows only in a frame: with no frame drawn since the last look
    // (the road waiting on a model, a timer), there is nothing new to hold to the rule.
    if (m_surfacesCheckedAt == m_frames)
        return;
    m_surfacesCheckedAt = m_frames;
    // A fault counts once it outlives the layout pass it may belong to: seen again after the
    // window has drawn two frames since, each laying out what changed before it drew. The window
    // is asked for a frame, so a fault on a window that draws nothing more still comes to count.
    QHash<QString, quint64> seenNow;
    for (const QObject *surface : SurfaceGeometry::openSurfaces(*m_window)) {
        for (const QString &fault : SurfaceGeometry::faults(surface)) {
            const QString line = SurfaceGeometry::describe(surface) + QStringLiteral(": ") + fault;
            const quint64 since = m_seenFaults.value(line, m_frames);
            seenNow.insert(line, since);
            if (m_reported.contains(line))
                continue;
            if (m_frames - since < 2) {
                m_window->update();
                continue;
            }
            m_reported.insert(line);
            if (!m_shotGeometryFault) {
                m_shotGeometryFault = true;
                grab(QStringLiteral("geometry-fault"));
            }
            ADD_FAILURE() << "geometry at " << m_window->width() << "×" << m_window->height() << ", "
                          << line.toStdString();
        }
    }
    m_seenFaults = seenNow;
}

void Road::countFrames()
{
    if (m_countedWindow == m_window)
        return;
    QObject::disconnect(m_frameCount);
    m_countedWindow = m_window;
    m_surfacesCheckedAt.reset();
    m_frameCount = QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] { ++m_frames; });
}

void Road::checkLayout(QQuickItem *root)
{
    if (!m_window)
        return;
    QPointer<QQuickItem> page(root ? root : m_window->contentItem());
    QStringList faults;
    waitUntil(
        [&] {
            faults = page ? layoutFaults(*page) : QStringList();
            return faults.isEmpty();
        },
        stateBudget);
    if (faults.isEmpty())
        return;
    ADD_FAILURE() << "layout at " << m_window->width() << "×" << m_window->height() << ", in "
                  << grab(QStringLiteral("layout-fault")).toStdString() << ":\n"
                  << faults.join(u'\n').toStdString();
}

QString Road::shoot(const QString &name)
{
    const QString path = grab(name);
    // What is worth looking at is worth holding to the layout rule.
    checkLayout();
    return path;
}

QString Road::grab(const QString &name)
{
    if (!m_window)
        return {};
    const QString path = ScreenHarness::screenshotFolder() + QStringLiteral("/road-%1-%2-%3-%4.png")
                                                                  .arg(name,
                                                                       m_options.appearance == Theme::Dark
                                                                           ? QStringLiteral("dark")
                                                                           : QStringLiteral("light"),
                                                                       m_options.language, sizeName(m_options.size));
    QDir().mkpath(ScreenHarness::screenshotFolder());
    if (!ScreenHarness::writeScreenshot(ScreenHarness::grabLoaded(*m_window), path)) {
        ADD_FAILURE() << "could not write " << path.toStdString();
        return {};
    }
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    return path;
}

} // namespace mivra::test
