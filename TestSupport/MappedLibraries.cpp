/*
 * Lists the shared libraries a process has mapped, from its maps file under /proc, and looks for a
 * name prefix in such a list. A maps file that cannot be opened gives an empty list.
 */
#include "MappedLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace mivra::test {

QStringList mappedLibraries(qint64 pid)
{
    QFile maps(pid == 0 ? QStringLiteral("/proc/self/maps") : QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // Mappings without a file, such as the heap, have no slash in their line.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
        // A library usually has several mappings, a line each, so repeats are dropped.
        if (name.contains(QLatin1String(".so")) && !libraries.contains(name))
            libraries << name;
    }
    return libraries;
}

bool containsLibrary(const QStringList &libraries, const QString &prefix)
{
    return std::any_of(libraries.begin(), libraries.end(),
                       [&](const QString &library) { return library.startsWith(prefix); });
}

} // namespace mivra::test
