#pragma once

namespace mivra::test {

// Tests that need a session bus never use the user's own: the running test starts its program
// again inside a bus session of its own (dbus-run-session), filtered to itself, and takes that
// run's result as its own. Answers true where the test's body should run (inside that session);
// false where the body must not, the test's result then already given (the inner run's, or a
// skip where dbus-run-session is not installed):
//
//     if (!test::onPrivateSessionBus())
//         return;
bool onPrivateSessionBus();

} // namespace mivra::test
