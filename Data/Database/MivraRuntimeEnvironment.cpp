/*
 * Decides from the environment, the executable's name and the arguments whether a test run is
 * under way. The overload without parameters gathers those from the system and /proc, then leaves
 * the decision to the other one.
 */
#include "Database/MivraRuntimeEnvironment.h"

#include <QFile>
#include <QFileInfo>

namespace mivra::MivraRuntimeEnvironment {

namespace {

QStringList processArguments()
{
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    // Arguments end with a zero byte each, so the split leaves an empty last piece to drop.
    for (const QByteArray &argument : cmdline.readAll().split('\0')) {
        if (!argument.isEmpty())
            arguments << QString::fromLocal8Bit(argument);
    }
    return arguments;
}

} // namespace

bool isRunningTests(const QProcessEnvironment &environment, const QString &processName, const QStringList &arguments)
{
    if (environment.contains(QStringLiteral("MIVRA_RUNNING_TESTS")))
        return true;
    // `Store_Tests` matches, `tests` does not.
    if (processName.toLower().endsWith(QLatin1String("_tests")))
        return true;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--gtest_")))
            return true;
    }
    return false;
}

bool isRunningTests()
{
    const QString processName = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
    return isRunningTests(QProcessEnvironment::systemEnvironment(), processName, processArguments());
}

} // namespace mivra::MivraRuntimeEnvironment
