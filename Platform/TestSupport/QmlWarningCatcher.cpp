/*
 * Gathers warnings into one process-wide list from two sources: Qt's message handler and the
 * warnings signal of a given QML engine. The handler is a plain function pointer with no object
 * behind it, so the list, its mutex and the next handler live at file level, not in the catcher.
 */
#include "TestSupport/QmlWarningCatcher.h"

#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>

namespace mivra::test {

namespace {

QMutex mutex;
QStringList caught;
QtMessageHandler chained = nullptr;

} // namespace

QmlWarningCatcher::QmlWarningCatcher(QQmlEngine *engine)
{
    {
        QMutexLocker lock(&mutex);
        caught.clear();
    }
    m_previous = qInstallMessageHandler(&QmlWarningCatcher::handle);
    chained = m_previous;
    if (engine) {
        // Engine warnings also go to the message handler unless output is off; take them directly.
        engine->setOutputWarningsToStandardError(false);
        QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &errors) {
            QMutexLocker lock(&mutex);
            for (const QQmlError &error : errors)
                caught.append(error.toString());
        });
    }
}

QmlWarningCatcher::~QmlWarningCatcher()
{
    qInstallMessageHandler(m_previous);
    chained = nullptr;
}

QStringList QmlWarningCatcher::warnings() const
{
    QMutexLocker lock(&mutex);
    return caught;
}

void QmlWarningCatcher::clear()
{
    QMutexLocker lock(&mutex);
    caught.clear();
}

void QmlWarningCatcher::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages are passed on without being recorded. The lock ends with this block,
    // so the mutex is not held while the chained handler runs.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        QMutexLocker lock(&mutex);
        caught.append(QString::fromLatin1(context.category ? context.category : "default") + QLatin1String(": ")
                      + message);
    }
    if (chained)
        chained(type, context, message);
}

} // namespace mivra::test
