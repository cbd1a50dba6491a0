#include "Container/MivraContainer.h"

#include "Container/StartupError.h"
#include "Database/AppDatabaseProvider.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/EventBus.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace mivra;

namespace {

struct Database {
    int id;
};

struct Repository {
    std::shared_ptr<Database> database;
};

// A container with a small wiring of its own: a shared database and repositories built anew on
// every resolve over it, as the application wires its services.
class Wiring
{
public:
    // Each call registers the same name again, yet the instance built earlier, or a replacement
    // set earlier, stays in force.
    Registration<Database> database() const
    {
        // The builder captures this, so it may run only while the Wiring lives. The first build in
        // a Wiring gets id 1.
        return m_container.registration<Database>(QStringLiteral("database"), Lifetime::shared, [this] {
            ++databasesBuilt;
            return std::make_shared<Database>(Database{int(databasesBuilt)});
        });
    }

    Registration<Repository> repository() const
    {
        // Resolves the database through the container at build time, so a replaced database
        // reaches repositories built afterwards.
        return m_container.registration<Repository>(QStringLiteral("repository"), Lifetime::perResolve, [this] {
            return std::make_shared<Repository>(Repository{database().resolve()});
        });
    }

    // Its Repository holds a null database, as only the thread of the resolve matters here.
    Registration<Repository> mainThreadRepository() const
    {
        return m_container.registration<Repository>(QStringLiteral("mainThreadRepository"), Lifetime::shared,
                                                    [] { return std::make_shared<Repository>(); }, Isolation::mainThread);
    }

    // Mutable because the const accessors' builders increment it, and atomic because resolves may
    // come from several threads. Declared before the container, it is destroyed after it.
    mutable std::atomic<int> databasesBuilt{0};

private:
    MivraContainer m_container;
};

TEST(MivraContainerTest, SharedOnceAndPerResolveEveryTimeOverTheSameShared)
{
    Wiring wiring;
    const auto first = wiring.repository().resolve();
    const auto second = wiring.repository().resolve();

    EXPECT_NE(first, second);
    EXPECT_EQ(first->database, second->database); // resolved re-entrantly inside the builder
    EXPECT_EQ(wiring.database().resolve(), first->database);
    EXPECT_EQ(wiring.databasesBuilt, 1);
}

TEST(MivraContainerTest, IfBuiltGivesOnlyASharedInstanceAlreadyBuilt)
{
    Wiring wiring;
    EXPECT_EQ(wiring.database().ifBuilt(), nullptr);
    EXPECT_EQ(wiring.databasesBuilt, 0); // asking builds nothing

    const auto database = wiring.database().resolve();
    EXPECT_EQ(wiring.database().ifBuilt(), database);
    EXPECT_EQ(wiring.databasesBuilt, 1);
}

TEST(MivraContainerTest, ReplacementBuilderServesEveryLaterResolve)
{
    Wiring wiring;
    const auto before = wiring.database().resolve();

    auto fake = std::make_shared<Database>(Database{99});
    // The lambda holds its own reference to the fake and returns that same object each time, so
    // the pointers below can be compared.
    wiring.database().replace([fake] { return fake; });

    EXPECT_EQ(wiring.database().resolve(), fake);
    EXPECT_EQ(wiring.repository().resolve()->database, fake);
    EXPECT_EQ(before->id, 1); // an instance handed out before stays with its holder
}

TEST(MivraContainerTest, ContainersKeepTheirOwnRegistrations)
{
    Wiring one;
    Wiring two;
    one.database().replace([] { return std::make_shared<Database>(Database{7}); });
    EXPECT_EQ(one.database().resolve()->id, 7);
    // Still 1: the second wiring has its own container and its own counter.
    EXPECT_EQ(two.database().resolve()->id, 1);
}

TEST(MivraContainerTest, SharedInstanceIsBuiltOnceUnderConcurrentFirstResolves)
{
    Wiring wiring;
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<Database>> results(8);
    // Each thread writes only its own slot of a vector that is never resized, and the joins come
    // before the reads, so no lock is needed. The index is captured by value because the loop
    // changes it.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&wiring, &results, i] { results[i] = wiring.repository().resolve()->database; });
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(wiring.databasesBuilt, 1);
    for (const auto &result : results)
        EXPECT_EQ(result, results.front());
}

TEST(MivraContainerTest, FailedBuildIsNotCached)
{
    MivraContainer container;
    int attempts = 0;
    // The first resolve throws at attempt 1 and the second builds id 2. The third must return that
    // cached instance; another build would give id 3.
    const auto flaky = container.registration<Database>(QStringLiteral("flaky"), Lifetime::shared, [&attempts] {
        if (++attempts == 1)
            throw std::runtime_error("not yet");
        return std::make_shared<Database>(Database{attempts});
    });
    EXPECT_THROW(flaky.resolve(), std::runtime_error);
    EXPECT_EQ(flaky.resolve()->id, 2);
    EXPECT_EQ(flaky.resolve()->id, 2);
}

TEST(MivraContainerTest, ASlowSharedBuildHoldsUpOnlyTheResolvesOfItsOwnInstance)
{
    MivraContainer container;
    // One latch reports that the slow builder is running, the other keeps it there until the test
    // lets it go.
    std::latch entered(1);
    std::latch release(1);
    const auto slow = container.registration<Database>(QStringLiteral("slow"), Lifetime::shared, [&] {
        entered.count_down();
        release.wait();
        return std::make_shared<Database>(Database{1});
    });
    const auto quick = container.registration<Database>(QStringLiteral("quick"), Lifetime::shared,
                                                        [] { return std::make_shared<Database>(Database{2}); });
    std::shared_ptr<Database> first;
    std::shared_ptr<Database> second;
    std::thread builder([&] { first = slow.resolve(); });
    // Without this wait the second thread could start the build itself, or the quick resolve could
    // run before the slow build began.
    entered.wait();
    std::thread waiter([&] { second = slow.resolve(); });

    // The release comes after this line, so a container that held one lock for all builds would
    // hang here.
    EXPECT_EQ(quick.resolve()->id, 2); // while "slow" is still building
    release.count_down();
    builder.join();
    waiter.join();
    EXPECT_EQ(first, second);
}

TEST(MivraContainerTest, ASharedBuilderThatNeedsItsOwnInstanceFailsInsteadOfHanging)
{
    MivraContainer container;
    // The builder needs the handle that the registration returns, so it calls through this
    // function, which is filled in afterwards and before the first resolve.
    std::function<std::shared_ptr<Database>()> resolveSelf;
    const auto looping = container.registration<Database>(QStringLiteral("looping"), Lifetime::shared,
                                                          [&] { return resolveSelf(); });
    resolveSelf = [&] { return looping.resolve(); };
    EXPECT_THROW(looping.resolve(), std::logic_error);
}

TEST(MivraContainerTest, AFailedStartUpPartReachesTheCallerAsAStartupError)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the database's folder should be
    MivraContainer container(MivraContainer::DatabaseOptions{folder.filePath(QStringLiteral("blocker/mivra.sqlite"))});
    try {
        container.database().resolve();
        FAIL() << "the database opened under a file";
    } catch (const StartupError &error) {
        EXPECT_EQ(error.component(), StartupError::Component::database);
        EXPECT_EQ(error.statement(), QStringLiteral("Failed to initialize database"));
        EXPECT_TRUE(error.underlying());
    }
    // Once a resolve of the database has been tried, even a failed one, the options can no longer
    // be changed.
    EXPECT_THROW(container.setDatabaseOptions({}), std::logic_error);
}

TEST(MivraContainerTest, MainThreadRegistrationsRefuseOtherThreads)
{
    Wiring wiring;
    EXPECT_NO_THROW(wiring.mainThreadRepository().resolve());

    // A plain bool is enough, since it is read after the join. The exception must be caught inside
    // the thread, because one that escaped would end the process.
    bool refused = false;
    std::thread other([&] {
        try {
            wiring.mainThreadRepository().resolve();
        } catch (const std::logic_error &) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
}

TEST(MivraContainerTest, ProcessWideObjectsAreTheSharedInstances)
{
    MivraContainer &container = MivraContainer::shared();
    EXPECT_EQ(&container, &MivraContainer::shared());
    // Comparing raw addresses shows that the container hands out the process-wide object itself
    // and not a second one.
    EXPECT_EQ(container.eventBus().resolve().get(), &EventBus::shared());
    EXPECT_EQ(container.eventBus().resolve(), container.eventBus().resolve());
    EXPECT_EQ(container.appLogger().resolve().get(), &AppLogger::shared());
}

TEST(MivraContainerTest, DatabaseRegistrationsShareTheOneProviderAtTheGivenPlace)
{
    QTemporaryDir folder;
    // The "practice" folder does not exist yet, so resolving the provider has to create it along
    // with the file.
    const QString path = folder.filePath(QStringLiteral("practice/mivra.sqlite"));
    MivraContainer container(MivraContainer::DatabaseOptions{path});
    const auto provider = container.databaseProvider().resolve();
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(container.databaseProvider().resolve(), provider);
    // The pool and the backup manager are parts of the provider, so their addresses must match
    // those the provider gives.
    EXPECT_EQ(container.database().resolve().get(), &provider->dbPool());
    EXPECT_EQ(container.database().resolve(), container.database().resolve());
    EXPECT_EQ(container.backupManager().resolve().get(), &provider->backupManager());
}

TEST(MivraContainerTest, OneFileStoreOverTheDefaultDataFolder)
{
    MivraContainer container;
    const auto store = container.fileStorageManager().resolve();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(container.fileStorageManager().resolve(), store);
    EXPECT_FALSE(store->encryptionKey().has_value()); // the device data key
}

} // namespace
