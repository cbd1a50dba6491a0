// The far end of a desktop road's file drop: a small window that, when pressed, drags the files
// named on its command line as a file manager does (text/uri-list over XDND), so that a real
// pointer moved by xdotool carries them onto the application. Prints "ready" once shown,
// "offered <action>" each time the window under the pointer answers with another action it would
// take, the drop's outcome ("copy", "move", "link" or "ignored") when the drag ends, and exits
// once the target is done with the drop.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QUrl>

#include <cstdio>

namespace {

const char *actionName(Qt::DropAction action)
{
    return action == Qt::CopyAction   ? "copy"
           : action == Qt::MoveAction ? "move"
           : action == Qt::LinkAction ? "link"
                                      : "ignored";
}

class DragSourceWindow : public QRasterWindow
{
public:
    explicit DragSourceWindow(QList<QUrl> urls)
        : m_urls(std::move(urls))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), QColor(0x30, 0x60, 0xc0));
    }
    void exposeEvent(QExposeEvent *event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !m_announced) {
            m_announced = true;
            std::puts("ready");
            std::fflush(stdout);
        }
    }
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_dragging)
            return;
        m_dragging = true;
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        // On the heap, and never deleted here: over XDND the drag returns when the drop is sent,
        // and the target reads the files afterwards, asking this process for them. The platform
        // keeps the drag until the target says it finished (or the drag was cancelled), then
        // deletes it: only then is the process done.
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QObject::destroyed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        // The target's answer to the pointer's last position: a button released before it came
        // would drop where the target has not yet said it takes anything.
        QObject::connect(drag, &QDrag::actionChanged, drag, [](Qt::DropAction action) {
            std::printf("offered %s\n", actionName(action));
            std::fflush(stdout);
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::puts(actionName(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
    bool m_announced = false;
    bool m_dragging = false;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QList<QUrl> urls;
    for (const QString &path : application.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    DragSourceWindow window(urls);
    window.setFlag(Qt::FramelessWindowHint);
    // In the screen's bottom right corner, where the application's window leaves room.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(screen.right() - 47, screen.bottom() - 47, 48, 48);
    window.show();
    return application.exec();
}
