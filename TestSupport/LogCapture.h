/*
 * Swaps Qt's process-wide message handler for one that keeps matching lines and passes the rest to
 * the handler it replaced. The state is static because Qt takes a plain function pointer, so use
 * one capture at a time, and call clear() to drop lines left by an earlier one.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace mivra::test {

// Collects the messages of the "com.mivra.app.*" categories while it lives.
class LogCapture
{
public:
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    static QStringList lines()
    {
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }
    static void clear()
    {
        const std::lock_guard lock(s_mutex);
        s_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The final dot matters: "com.mivra.app.sync" is kept, "com.mivra.application" is passed
        // on.
        if (context.category && QString::fromLatin1(context.category).startsWith(QLatin1String("com.mivra.app."))) {
            const std::lock_guard lock(s_mutex);
            s_lines << message;
            return;
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace mivra::test
