#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace mivra {

// Keeps the keyboard's focus on something the doctor can see. Where a popup closes, or a page
// goes, Qt Quick gives the focus back to the window's content as a whole (or to what the popup
// opened from, hidden by then), and the next key reaches nothing: Tab has to find the way again
// from the window's first control. Each time the focus falls into the window itself, this hands
// it to the control that had it last and still shows; when none shows, to the first control
// after the last one in the Tab order. A control that keeps the keyboard for itself (a list, a
// page's shortcuts) is left alone. One per window (the focus ring makes it); GUI thread.
class FocusKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    using QObject::QObject;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Whether `item` as the window's focus item is the focus on nothing: none, the window's root
    // or one of the root's own children (the application window's content, its overlay).
    static bool isNowhere(const QQuickWindow *window, const QQuickItem *item);

signals:
    void windowChanged();

private:
    void focusChanged();
    void recover();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_connection;
    // The items that had the focus, the latest last.
    QList<QPointer<QQuickItem>> m_recent;
    bool m_recovering = false;
};

} // namespace mivra
