/*
 * Runs the shortcuts service over a private session bus, with repositories on a test database
 * behind it. A client on a second connection sends requests, and the tests check the reply's
 * values, the names of the errors and the thread on which the database was reached. Other tests
 * call the service directly with a failing repository factory, and check that a store made from a
 * container resolves at each call. The fixture's store ties these together: its factories hand out
 * the fixture's repositories and note the calling thread.
 */
#include "DBus/ShortcutsDBusService.h"

#include "Container/MivraContainer.h"
#include "DBus/ContainerDependencyStore.h"

#include "Domain/Uuid.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Shortcuts/VisitsInPeriodIntent.h"
#include "PrivateSessionBus.h"
#include "Waiting.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace mivra;

namespace {

// Both repositories share the pool of the base fixture, so rows saved directly by a test are the
// rows the service finds.
class ShortcutsDBusServiceTest : public test::RepositoryTest
{
protected:
    std::shared_ptr<PatientRepositorySQLite> patients;
    std::shared_ptr<VisitRepositorySQLite> visits;
    AppDependencyStore store;
    // Where the last request reached the database.
    std::atomic<QThread *> readingThread{nullptr};

    void SetUp() override
    {
        // The base set-up runs first because the repositories below are built from its pool.
        RepositoryTest::SetUp();
        patients = std::make_shared<PatientRepositorySQLite>(pool);
        visits = std::make_shared<VisitRepositorySQLite>(pool);
        // The factories run when the service asks for a repository, not here, so the thread they
        // note is that of the request.
        store = {[this] {
                     readingThread = QThread::currentThread();
                     return std::static_pointer_cast<PatientRepository>(patients);
                 },
                 [this] {
                     readingThread = QThread::currentThread();
                     return std::static_pointer_cast<VisitRepository>(visits);
                 }};
    }

    // Calls the service from a second connection, so the message really crosses the bus, and
    // keeps this thread's event loop running for the service meanwhile.
    static QDBusMessage call(const QDBusConnection &client, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ShortcutsDBusService::serviceName(),
                                                              ShortcutsDBusService::objectPath(),
                                                              QStringLiteral("com.mivra.app.Shortcuts"), method);
        message.setArguments(arguments);
        // The call is asynchronous because the service lives on this same thread: a blocking wait
        // would keep it from receiving the message. The time limit is the one the tests use for
        // waiting.
        QDBusPendingCallWatcher watcher(client.asyncCall(message, static_cast<int>(test::stateBudget.count())));
        test::waitUntil([&watcher] { return watcher.isFinished(); });
        return watcher.reply();
    }
};

TEST_F(ShortcutsDBusServiceTest, AnswersOverAPrivateSessionBus)
{
    // When this is false the test ends at once, and nothing below has been checked.
    if (!test::onPrivateSessionBus())
        return;

    const Patient ana = test::makePatient(QStringLiteral("Ana Pérez"), at(1));
    patients->save(ana, false);
    // Dated now, so that it falls within the period "today" asked for below.
    const Visit today = test::makeVisit(ana.id, QDateTime::currentDateTimeUtc(), VisitType::emergency, Insurer::humano);
    visits->save(today, false);

    // The service gets the fixture's store, so its reads set the thread noted there.
    ShortcutsDBusService service(store);
    ASSERT_TRUE(service.registerOn(QDBusConnection::sessionBus()));
    // A named connection is separate from the shared sessionBus() one that the service is
    // registered on.
    const QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());

    const QDBusMessage reply = call(client, QStringLiteral("VisitsInPeriod"),
                                    {QStringLiteral("today"), 1, QString()});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The method's return value comes first, followed by its output parameters in order:
    // supporting text, card and rows.
    ASSERT_EQ(reply.arguments().size(), 4);
    EXPECT_EQ(reply.arguments().at(0).toString(), QStringLiteral("1 patient visited today"));
    EXPECT_EQ(reply.arguments().at(1).toString(), QStringLiteral("Here are the visits."));
    EXPECT_TRUE(reply.arguments().at(2).toString().startsWith(QStringLiteral("Ana Pérez")));
    // The rows arrive as a D-Bus argument still to be unpacked, so they need this cast and not a
    // plain toList().
    const auto rows = qdbus_cast<QList<QVariantMap>>(reply.arguments().at(3));
    ASSERT_EQ(rows.size(), 1);
    // The id travels as text in the form the database uses, so the expected value is built the
    // same way.
    EXPECT_EQ(rows[0].value(QStringLiteral("id")).toString(), Uuid::toDatabaseText(today.id));
    EXPECT_EQ(rows[0].value(QStringLiteral("patientName")).toString(), QStringLiteral("Ana Pérez"));
    EXPECT_EQ(rows[0].value(QStringLiteral("visitType")).toString(), QStringLiteral("emergency"));
    EXPECT_EQ(rows[0].value(QStringLiteral("insurer")).toString(), QStringLiteral("humano"));
    // Without this check the next one would also pass if no factory had run, since null differs
    // from the current thread too.
    EXPECT_NE(readingThread.load(), nullptr);
    EXPECT_NE(readingThread.load(), QThread::currentThread()) << "the bus's own thread never reads the database";

    // Lower-case "ana" must find "Ana Pérez", so the search ignores case and matches part of the
    // name.
    const QDBusMessage search = call(client, QStringLiteral("SearchPatients"), {QStringLiteral("ana")});
    ASSERT_EQ(search.type(), QDBusMessage::ReplyMessage) << search.errorMessage().toStdString();
    const auto found = qdbus_cast<QList<QVariantMap>>(search.arguments().at(0));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].value(QStringLiteral("name")).toString(), QStringLiteral("Ana Pérez"));

    // An unknown period is answered with a D-Bus error, not with an empty list that would look
    // like a period without visits.
    const QDBusMessage refused = call(client, QStringLiteral("VisitsInPeriod"),
                                      {QStringLiteral("fortnight"), 1, QString()});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));

    // The text "x" is no UUID, so the whole request is refused.
    const QDBusMessage badId = call(client, QStringLiteral("VisitsByID"), {QStringList{QStringLiteral("x")}});
    EXPECT_EQ(badId.type(), QDBusMessage::ErrorMessage);

    // A failure on the worker still answers the caller, with no details. The name stays claimed;
    // its path now leads to a service whose database fails.
    ShortcutsDBusService failing({nullptr, []() -> std::shared_ptr<VisitRepository> {
                                      throw std::runtime_error("no such table: visitRecord");
                                  }});
    // A path holds one object at a time, so the working service must leave before the failing one
    // can be registered there.
    QDBusConnection::sessionBus().unregisterObject(ShortcutsDBusService::objectPath());
    ASSERT_TRUE(QDBusConnection::sessionBus().registerObject(ShortcutsDBusService::objectPath(), &failing,
                                                             QDBusConnection::ExportScriptableSlots));
    const QDBusMessage failed = call(client, QStringLiteral("VisitsInPeriod"), {QStringLiteral("today"), 1, QString()});
    ASSERT_EQ(failed.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(failed.errorName(), QStringLiteral("org.freedesktop.DBus.Error.Failed"));
    // The exception's text names a table, and that text must not reach the caller.
    EXPECT_FALSE(failed.errorMessage().contains(QStringLiteral("visitRecord")));
}

TEST_F(ShortcutsDBusServiceTest, ADatabaseFailureAnswersWithoutDetails)
{
    // The patient factory is null because this request only uses the visit factory, which throws.
    ShortcutsDBusService service({nullptr, []() -> std::shared_ptr<VisitRepository> {
                                      throw std::runtime_error("no such table: visitRecord");
                                  }});
    QString supportingText;
    QString card;
    QList<QVariantMap> rows;
    // Outside a bus call nothing is sent; the answer is empty.
    EXPECT_EQ(service.VisitsInPeriod(QStringLiteral("today"), 1, QString(), supportingText, card, rows), QString());
    // The output list is checked as well as the returned text, so the failure leaves no partial
    // rows behind.
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ShortcutsDBusServiceTest, TheContainerStoreResolvesOnEveryCall)
{
    MivraContainer container;
    int resolves = 0;
    // The factory returns the fixture's repository each time and only counts, so the count
    // measures resolves and not new objects.
    container.patientRepository().replace([&] {
        ++resolves;
        return std::static_pointer_cast<PatientRepository>(patients);
    });
    const AppDependencyStore containerStore = containerDependencyStore(container);
    // Making the store must not resolve anything yet; the factory first runs when the store is
    // called.
    EXPECT_EQ(resolves, 0);
    EXPECT_EQ(containerStore.patientRepository(), patients);
    containerStore.patientRepository();
    // Two calls give two resolves, so the store keeps no repository between calls.
    EXPECT_EQ(resolves, 2);
}

} // namespace
