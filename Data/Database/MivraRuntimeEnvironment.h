#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace mivra {

// Whether this process is one of our test executables, so that it keeps to its own database file
// and never reaches for the sync metadata.
namespace MivraRuntimeEnvironment {

// Computed afresh at each call from this process's environment, name and arguments.
bool isRunningTests();

// First match wins: the variable "MIVRA_RUNNING_TESTS" is set (any value); the process name, in
// lower case, ends with "_tests" (how our test executables are named); an argument starts with
// "--gtest_".
bool isRunningTests(const QProcessEnvironment &environment, const QString &processName, const QStringList &arguments);

} // namespace MivraRuntimeEnvironment
} // namespace mivra
