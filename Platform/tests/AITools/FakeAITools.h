#pragma once

#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "InvoiceReading/ConnectedInvoiceEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace mivra {

// What a real tool printed (recordings/README.md says how each was made).
inline QByteArray recording(const QString &path)
{
    // The ":/" prefix reads from the resources built into the test program, so the working folder
    // does not matter. A missing recording aborts the whole program instead of failing one test.
    QFile file(QStringLiteral(":/recordings/") + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no recording %s", qPrintable(path));
    return file.readAll();
}

// How a fake tool answers each of its commands. "@NAME@" in the reading's output stands for the
// one file in its working folder, as a real tool would echo it.
struct FakeToolBehaviour {
    QByteArray versionOutput;
    int versionExit = 0;
    QByteArray statusOutput;
    QByteArray statusError;
    int statusExit = 0;
    QByteArray readingOutput;
    QByteArray readingError;
    int readingExit = 0;
    int readingSleepSeconds = 0;

    // The recorded signed-out answers turned positive: a signed-in account's own output is
    // never recorded.
    static FakeToolBehaviour signedIn(ConnectedInvoiceEngine engine)
    {
        // The two tools answer on different streams: Claude's status is JSON on standard output,
        // Codex's a line on standard error. The replacements match the recording's exact spacing;
        // text that differs is left as it is, and the fake then stays signed out.
        FakeToolBehaviour behaviour;
        if (engine == ConnectedInvoiceEngine::claude) {
            behaviour.versionOutput = recording(QStringLiteral("claude-2.1.346/version.out"));
            behaviour.statusOutput = recording(QStringLiteral("claude-2.1.346/auth-status-signed-out.out"))
                                         .replace(R"("loggedIn": false)", R"("loggedIn": true)")
                                         .replace(R"("authMethod": "none")", R"("authMethod": "claude.ai")");
        } else {
            behaviour.versionOutput = recording(QStringLiteral("codex-0.171.0/version.out"));
            behaviour.statusError = "Logged in using ChatGPT\n";
        }
        return behaviour;
    }
};

// Fake `claude` and `codex` executables in a temporary tool folder. A reading records its
// arguments (NUL-separated), working folder, the folder's listing and mode, where standard input
// came from, and its own process id.
class FakeAITools
{
public:
    FakeAITools()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("tools"));
        QDir(m_root.path()).mkpath(QStringLiteral("work"));
    }

    QString toolFolder() const { return m_root.filePath(QStringLiteral("tools")); }
    QString temporaryRoot() const { return m_root.filePath(QStringLiteral("work")); }
    std::shared_ptr<FoundationInvoiceCLIProcessRunner> runner() const
    {
        return std::make_shared<FoundationInvoiceCLIProcessRunner>(toolFolder());
    }

    void install(ConnectedInvoiceEngine engine, const FakeToolBehaviour &behaviour)
    {
        // The engine's text is both the script's file name in the tool folder and the name of its
        // records folder.
        const QString name = toText(engine);
        const QString records = recordFolder(engine);
        QDir().mkpath(records);
        write(records + QStringLiteral("/version.out"), behaviour.versionOutput);
        write(records + QStringLiteral("/status.out"), behaviour.statusOutput);
        write(records + QStringLiteral("/status.err"), behaviour.statusError);
        write(records + QStringLiteral("/reading.out"), behaviour.readingOutput);
        write(records + QStringLiteral("/reading.err"), behaviour.readingError);
        // Compared with the script's first two arguments joined by a space, so further arguments
        // do not change the match.
        const QString statusCommand =
            engine == ConnectedInvoiceEngine::claude ? QStringLiteral("auth status") : QStringLiteral("login status");
        // The version and status branches exit before any note is written, so pid and argv appear
        // only for other commands. The notes come before the sleep, which lets a test inspect a
        // tool that is still running. `$$` is the script's own process, so its fd 0 is the input
        // the runner gave it.
        const QString script = QStringLiteral(R"(#!/bin/sh
rec='%1'
if [ "$1" = "--version" ]; then cat "$rec/version.out"; exit %2; fi
if [ "$1 $2" = "%3" ]; then cat "$rec/status.out"; cat "$rec/status.err" >&2; exit %4; fi
echo $$ > "$rec/pid"
printf '%s\0' "$@" > "$rec/argv"
pwd > "$rec/cwd"
ls -A > "$rec/listing"
stat -c %a . > "$rec/mode"
readlink /proc/$$/fd/0 > "$rec/stdin"
name=$(ls -A | head -n 1)
sleep %5
sed "s/@NAME@/$name/g" "$rec/reading.out"
cat "$rec/reading.err" >&2
exit %6
)")
                                   .arg(records)
                                   .arg(behaviour.versionExit)
                                   .arg(statusCommand)
                                   .arg(behaviour.statusExit)
                                   .arg(behaviour.readingSleepSeconds)
                                   .arg(behaviour.readingExit);
        const QString path = QDir(toolFolder()).filePath(name);
        write(path, script.toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Empty both when the note was not written and when it is blank; trimming drops the newline
    // that `pwd` or `echo` adds.
    QString recorded(ConnectedInvoiceEngine engine, const QString &what) const
    {
        QFile file(recordFolder(engine) + QLatin1Char('/') + what);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).trimmed();
    }

    QStringList recordedArguments(ConnectedInvoiceEngine engine) const
    {
        QFile file(recordFolder(engine) + QStringLiteral("/argv"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // "login\0" splits into "login" and an empty tail, which is removed below.
        QStringList arguments;
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments.append(QString::fromUtf8(argument));
        arguments.removeLast(); // after the last NUL
        return arguments;
    }

    // True after a sign-in command too, since that falls through to the same branch. Installing
    // again does not remove an earlier argv.
    bool hasRead(ConnectedInvoiceEngine engine) const { return QFile::exists(recordFolder(engine) + QStringLiteral("/argv")); }

    QString writeImage(const QString &name, const QByteArray &bytes = "\xff\xd8\xff fake jpeg") const
    {
        const QString path = m_root.filePath(name);
        write(path, bytes);
        return path;
    }

private:
    QString recordFolder(ConnectedInvoiceEngine engine) const { return m_root.filePath(QStringLiteral("records/") + toText(engine)); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    // Deletes the whole tree when destroyed. runner() passes on just a path, so this object has to
    // outlive the runs.
    QTemporaryDir m_root;
};

} // namespace mivra
