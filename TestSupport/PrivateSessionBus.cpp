/*
 * Runs the current test a second time in a child process under dbus-run-session and turns the
 * child's outcome into expectations of the outer test. An environment variable tells the two runs
 * apart: the child finds it set and goes on to the test's body.
 */
#include "PrivateSessionBus.h"

#include "Waiting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace mivra::test {

namespace {
// Set inside the bus session that the outer run starts.
constexpr const char *privateBusMarker = "MIVRA_TEST_PRIVATE_BUS";
} // namespace

bool onPrivateSessionBus()
{
    if (qEnvironmentVariableIsSet(privateBusMarker))
        return true;
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runner.isEmpty()) {
        // GTEST_SKIP() returns from its function without a value, which a function answering bool
        // cannot do, hence the lambda.
        [] { GTEST_SKIP() << "dbus-run-session is not installed"; }();
        return false;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(privateBusMarker), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(runner, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                           QStringLiteral("--gtest_filter=") + name});
    // The inner run's waits each take up to stateBudget.
    EXPECT_TRUE(waitForExit(process, 2 * stateBudget)) << name.toStdString() << " did not end on its bus";
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    // Exit code 0 alone is not enough: a filter that matches nothing, or a skipped test, also ends
    // with 0 but reports "0 tests".
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return false;
}

} // namespace mivra::test
