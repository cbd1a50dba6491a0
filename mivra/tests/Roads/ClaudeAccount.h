#pragma once

// The doctor's Claude account on a road: the fake signed-in tool of the invoice-reading tests in
// the road's tool folder, and its card in the account cards (the connect-account sheet and the
// insurance settings show the same cards).
#include "FakeAITools.h"
#include "RoadHarness.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace mivra::test {

// The signed-in `claude` tool, placed in the application's tool folder of the road's home; a
// reading prints `reading`.
inline void installClaude(const Road &road, FakeAITools &tools, const QByteArray &reading = {})
{
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(ConnectedInvoiceEngine::claude);
    behaviour.readingOutput = reading;
    tools.install(ConnectedInvoiceEngine::claude, behaviour);
    const QString folder = road.dataFolder() + QStringLiteral("/InvoiceCLI");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(tools.toolFolder() + QStringLiteral("/claude"), folder + QStringLiteral("/claude")));
}

// Whether `item` lies in Claude's account card.
inline bool inClaudeCard(const QQuickItem *item)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->property("vendor").isValid())
            return up->property("name").toString().contains(QStringLiteral("Claude"));
    }
    return false;
}

inline bool claudeCardSays(const Road &road, const QString &status)
{
    return road.itemWhere([&](const QQuickItem *item) {
               return item->objectName() == QLatin1String("statusLine") && inClaudeCard(item)
                      && item->property("text").toString() == status;
           }) != nullptr;
}

// In the account cards shown: Claude's "Connect…", then the consent sheet's "Agree & connect",
// and the card then says it is connected.
inline void connectClaude(Road &road)
{
    QQuickItem *connect = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        return (connect = road.itemWhere([&](const QQuickItem *item) {
                    return item->objectName() == QLatin1String("connectButton") && inClaudeCard(item);
                })) != nullptr;
    })) << "Claude's card offers no Connect…";
    road.click(connect);
    QQuickItem *agree = road.waitForItem(QStringLiteral("consentAgreeButton"));
    ASSERT_NE(agree, nullptr) << "no consent was asked";
    road.shoot(QStringLiteral("insurance-consent"));
    road.click(agree);
    ASSERT_TRUE(road.waitUntil(
        [&] { return claudeCardSays(road, Road::text("mivra::InvoiceAccountStore", "Connected")); },
        std::chrono::seconds(30)))
        << "Claude's card never said it was connected";
}


// Claude's "Disconnect"; the card then no longer says it is connected.
inline void disconnectClaude(Road &road)
{
    QQuickItem *disconnect = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        return (disconnect = road.itemWhere([&](const QQuickItem *item) {
                    return item->property("text").toString() == Road::text("InvoiceAccountCard", "Disconnect")
                           && inClaudeCard(item);
                })) != nullptr;
    })) << "Claude's card offers no Disconnect";
    road.click(disconnect);
    ASSERT_TRUE(road.waitUntil([&] { return !claudeCardSays(road, Road::text("mivra::InvoiceAccountStore", "Connected")); }))
        << "Claude's card still says it is connected";
}

} // namespace mivra::test
