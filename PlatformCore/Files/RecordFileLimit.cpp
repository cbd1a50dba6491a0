#include "Files/RecordFileLimit.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mivra::RecordFileLimit {

namespace {

// Megabytes as file managers count them (10^6 bytes), rounded as stated: a size up, the limit down.
QString megabytes(qint64 bytes, bool roundUp)
{
    constexpr qint64 megabyte = 1'000'000;
    return QString::number(roundUp ? (bytes + megabyte - 1) / megabyte : bytes / megabyte);
}

} // namespace

TooLarge::TooLarge(qint64 size)
    : TracedError(QStringLiteral("RecordFileLimit.tooLarge"))
    , m_size(size)
{
}

QString TooLarge::errorDescription() const
{
    //: A file refused when added: %1 its size, %2 the largest size, both in MB
    return QCoreApplication::translate("Mivra", "This file is too large to add (%1 MB). Files of up to %2 MB can be kept and reach your other computers.")
        .arg(megabytes(m_size, true), megabytes(largestFileBytes, false));
}

QString TooLarge::recoverySuggestion() const
{
    //: Recovery suggestion for a file too large to add
    return QCoreApplication::translate("Mivra", "Compress the file or split it into smaller ones, then add those.");
}

void check(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists() && file.size() > largestFileBytes)
        throw TooLarge(file.size());
}

} // namespace mivra::RecordFileLimit
