/*
 * Checks which account change a pair of sync states yields and what gets logged for it. The first
 * test runs a table of state pairs and remembered account ids through changeFor; the second hands
 * the shared delegate each change while a Qt message handler collects the log output.
 */
#include "Sync/Engine/MivraSyncEngineDelegate.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace mivra;
using Change = MivraSyncEngineDelegate::AccountChange;
using State = SyncAccountState;

namespace {

// Qt takes the handler as a plain function pointer, which carries no state, so the messages have
// to land outside the function.
QStringList lines;

void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    lines << QString::number(type) + QLatin1Char(' ') + message;
}

} // namespace

TEST(MivraSyncEngineDelegateTest, AccountMovesAreTakenAsSignInSignOutOrSwitch)
{
    struct Case {
        State before, after;
        std::optional<QString> previous;
        Change expected;
    };
    const QString current = QStringLiteral("abc");
    // The remembered id counts as well as the states: checking to available gives none for no id
    // or "abc", but switchAccounts for "other".
    for (const Case &c : {
             Case{State::checking, State::available, std::nullopt, Change::none},           // the first check of a run
             Case{State::checking, State::available, QStringLiteral("abc"), Change::none},
             Case{State::restricted, State::available, QStringLiteral("abc"), Change::signIn},
             Case{State::temporarilyUnavailable, State::available, QStringLiteral("abc"), Change::none}, // the server answers again
             Case{State::couldNotDetermine, State::available, QStringLiteral("abc"), Change::signIn},
             Case{State::checking, State::available, QStringLiteral("other"), Change::switchAccounts},
             Case{State::available, State::restricted, QStringLiteral("abc"), Change::signOut},
             Case{State::available, State::noAccount, QStringLiteral("abc"), Change::signOut},
             Case{State::available, State::temporarilyUnavailable, QStringLiteral("abc"), Change::none},
         })
        EXPECT_EQ(MivraSyncEngineDelegate::changeFor(c.before, c.after, c.previous, current), c.expected)
            << syncAccountStateName(c.before).toStdString() << " -> " << syncAccountStateName(c.after).toStdString();
}

TEST(MivraSyncEngineDelegateTest, ASwitchIsLoggedAsASignOutAndNothingElseHappens)
{
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    MivraSyncEngineDelegate::shared().accountChanged(Change::signIn);
    MivraSyncEngineDelegate::shared().accountChanged(Change::signOut);
    MivraSyncEngineDelegate::shared().accountChanged(Change::switchAccounts);
    MivraSyncEngineDelegate::shared().accountChanged(Change::none);
    // Restored so that messages from later tests reach the former handler instead of this list.
    qInstallMessageHandler(previous);
    // The leading number is the message type, so severity is compared too: 2 for critical, 4 for
    // info. Four calls leave three lines, because none logs nothing.
    const QString out = QStringLiteral("%1 iCloud account signed out or switched — keeping local clinical data; sync paused.").arg(QtCriticalMsg);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("%1 iCloud account signed in — sync engine will resume.").arg(QtInfoMsg), out, out}));
}
