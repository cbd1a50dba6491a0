#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QWindow;

namespace mivra {

// An invisible item a sheet places in itself to learn the size of the window it is shown over,
// and to hear again whenever that window is resized or enters or leaves full screen, so the sheet
// can size itself in proportion to it. The size is that of the window's frame, title bar included.
//
// The window watched: for an item in a window of its own shown over another (a dialog window with
// a transient parent), that other window; for an item in an ordinary window, including a popup
// drawn in the window's overlay, that window; for an item in no window, the window with keyboard
// focus. With none of these nothing is reported. Resolving the window it already watches reports
// its size again without watching it twice. GUI thread only.
class WindowSizeReader : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF windowSize READ windowSize NOTIFY windowSizeChanged)
public:
    explicit WindowSizeReader(QQuickItem *parent = nullptr);
    ~WindowSizeReader() override;

    // The size last reported; empty before the first report.
    QSizeF windowSize() const { return m_windowSize; }
    QWindow *observedWindow() const { return m_observed; }

    // The window a reader shown in `own` (or in no window) watches; see the class comment.
    static QWindow *windowToWatch(QWindow *own);

signals:
    // Each report of the watched window's frame size: on resolving a window, then on each resize
    // and full-screen change of it.
    void change(QSizeF size);
    void windowSizeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void observe(QWindow *window);
    void stopObserving();
    void report();

    // Not owned; cleared when the window is destroyed.
    QPointer<QWindow> m_observed;
    QSizeF m_windowSize;
};

} // namespace mivra
