// The yardstick of the start-up bench: a Qt Quick window with one Text, started the way the
// application starts (Basic style, its own engine), printing "first-frame <peak resident KiB>"
// once its first frame is on screen, then quitting. With `--controls` the window instead holds what
// any Qt Quick Controls window of this shape shows (a tool bar, a search field, a list of rows and a
// column of framed rows): what the toolkit alone costs before the application does anything.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

constexpr char kBareWindow[] = "import QtQuick\nWindow { width: 1200; height: 800; visible: true; Text { text: \"Mivra\" } }";

constexpr char kControlsWindow[] = R"(import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
ApplicationWindow {
    width: 1200; height: 800; visible: true
    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton { text: "New" }
            ToolButton { text: "Open" }
            Item { Layout.fillWidth: true }
            Label { text: "Mivra" }
        }
    }
    RowLayout {
        anchors.fill: parent
        ColumnLayout {
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            TextField { Layout.fillWidth: true; placeholderText: "Search" }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true; clip: true; model: 40
                delegate: ItemDelegate { width: ListView.view.width; text: "Patient " + index }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true; Layout.fillHeight: true
            Label { text: "Today"; font.pixelSize: 22; font.bold: true }
            Repeater {
                model: 8
                delegate: Frame {
                    Layout.fillWidth: true
                    RowLayout { Label { text: "Visit " + index } Button { text: "Open" } }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
})";

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    const bool controls = argc > 1 && qstrcmp(argv[1], "--controls") == 0;
    component.setData(controls ? kControlsWindow : kBareWindow, QUrl());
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
