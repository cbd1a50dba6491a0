#pragma once

#include "CallSite.h"
#include "UIKit/Theme.h"

#include <QImage>
#include <QLocale>
#include <QQmlEngine>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQuickView;
class QQuickWindow;

namespace mivra::test {

// Shows QML of the kit and the screens the way the application does (Basic style restyled by the
// kit, symbol images, the chosen language and colour scheme, Noto Sans) in an offscreen window,
// and writes what it shows as PNG files for a person to look at. GUI thread.
class ScreenHarness
{
public:
    // language: "en" or "es"; its catalogue and date locale are in force while the harness lives.
    explicit ScreenHarness(const QString &language = QStringLiteral("en"),
                           Theme::Appearance appearance = Theme::Light);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    QQmlEngine &engine() { return *m_engine; }

    // Creates the QML file's root item with the given required properties in a window of the
    // given size, shows it and waits for a frame drawn. Nothing when the file does not load
    // (the errors are QML warnings).
    QQuickView *show(const QUrl &qml, const QSize &size, const QVariantMap &properties = {});
    QQuickView *view() const { return m_view.get(); }

    // Until the window has drawn a frame after what happened last: the bindings, layouts and polish
    // that it set off have run (and any QML warning they give has been given).
    static void waitForFrame(QQuickWindow &window, CallSite where = CallSite::here());

    // Until the window shows what it will go on showing (no image still loading, as symbols draw on
    // the image thread; no transition running, no popup entering or leaving, no list moving) and
    // has drawn a frame since.
    static void waitUntilSettled(QQuickWindow &window, CallSite where = CallSite::here());
    // Until no window of the application has an image still loading: what a test leaves drawing on
    // Qt Quick's image thread must be delivered before the windows and their engine go, or what it
    // drew outlives them.
    static void waitForImagesOfEveryWindow(CallSite where = CallSite::here());

    // The window as drawn once settled, at the window's device pixel ratio.
    QImage grab();
    // Any window as drawn once settled.
    static QImage grabLoaded(QQuickWindow &window);

    // Writes the window to <build>/screenshots/<name>.png and returns the file's path.
    QString saveScreenshot(const QString &name);
    static QString screenshotFolder();
    // Writes `image` as a PNG file at `path` the way every screenshot is written; whether it could.
    static bool writeScreenshot(const QImage &image, const QString &path);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
    QLocale m_previousLocale;
};

} // namespace mivra::test
