#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace mivra {

// Tells when the window has drawn the item it sits in, once: the first frame the window shows
// after the item was created. A screen starts its heavy loads from it, so a launch puts the
// window on screen first (with its spinners) and fills it next, instead of building every row
// before anything shows. Outside an item it tells at once. GUI thread.
//
//     OnceDrawn { onDrawn: root.feed.loadIfEmpty() }
class OnceDrawn : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    explicit OnceDrawn(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void drawn();

private:
    void watch(QQuickWindow *window);
    void tell();

    QPointer<QQuickWindow> m_window;
    bool m_told = false;
};

} // namespace mivra
