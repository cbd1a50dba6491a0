#pragma once

#include "Domain/TracedError.h"

#include <QLibrary>
#include <QString>

namespace mivra {

// A C library opened by the SONAME the code was compiled against (lib<name>.so.<major>) and its
// functions looked up by name. Linked into the executable, such a library and everything it
// depends on would load at every start; opened here, it loads the first time its work is asked
// for, and stays loaded for the rest of the process.
class NativeLibrary
{
public:
    NativeLibrary(const QString &name, int majorVersion);

    // Looks `symbol` up into `function`. After the first failure nothing more is looked up and
    // error() says what failed.
    template <typename Function>
    NativeLibrary &resolve(Function &function, const char *symbol)
    {
        function = reinterpret_cast<Function>(lookUp(symbol));
        return *this;
    }

    bool isComplete() const { return m_error.isEmpty(); }
    // Empty while everything resolved; otherwise which library or function is missing, and why.
    const QString &error() const { return m_error; }

private:
    QFunctionPointer lookUp(const char *symbol);

    QLibrary m_library;
    QString m_error;
};

// A table of functions filled once per process, thread-safely: `fill(Functions &)` looks them up
// and answers why it could not (empty when it could). Answers the table, or null with the reason
// in `error`. Each call site keeps its own table.
template <typename Functions, typename Fill>
const Functions *loadFunctionsOnce(QString *error, Fill fill)
{
    struct Loaded {
        Functions functions{};
        QString error;
    };
    static const Loaded loaded = [&] {
        Loaded result;
        result.error = fill(result.functions);
        return result;
    }();
    if (error)
        *error = loaded.error;
    return loaded.error.isEmpty() ? &loaded.functions : nullptr;
}

// A library or module that some work needs could not be opened. The safe description names it
// ("LibraryUnavailable.libheif"); what() says why.
class LibraryUnavailable : public TracedError
{
public:
    LibraryUnavailable(const QString &library, const QString &reason);
};

} // namespace mivra
