#pragma once

#include <QStringList>
#include <QtMessageHandler>

class QQmlEngine;

namespace mivra::test {

// Records every warning, critical message and QML engine warning while it lives, so a test can
// fail on any of them; messages still reach the previous handler. One at a time per process.
class QmlWarningCatcher
{
public:
    explicit QmlWarningCatcher(QQmlEngine *engine = nullptr);
    ~QmlWarningCatcher();
    QmlWarningCatcher(const QmlWarningCatcher &) = delete;
    QmlWarningCatcher &operator=(const QmlWarningCatcher &) = delete;

    QStringList warnings() const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler m_previous;
};

} // namespace mivra::test
