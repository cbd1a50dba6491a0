// The yardstick of the start-up bench: a Qt Quick window with one Text, started the way the
// application starts (Basic style, its own engine), printing "first-frame <peak resident KiB>"
// once its first frame is on screen, then quitting.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nWindow { width: 1200; height: 800; visible: true; Text { text: \"Mivra\" } }",
                      QUrl());
    std::unique_ptr<QObject> window(component.create());
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    if (!quickWindow) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject::connect(
        quickWindow, &QQuickWindow::frameSwapped, &application,
        [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage); // ru_maxrss: the peak resident size in KiB
            std::printf("first-frame %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
    return QCoreApplication::exec();
}
