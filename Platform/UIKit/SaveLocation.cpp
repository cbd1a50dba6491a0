/*
 * Chooses where file pickers open and keeps the last folder of each kind in QSettings. What
 * remember stores under a kind's key is what folderPath tries first at the next lookup; folder,
 * suggested and placed build their URLs from that one answer. No folder is cached here, so a new
 * choice counts at once.
 */
#include "UIKit/SaveLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mivra {

namespace {

QString settingsKey(const QString &kind)
{
    return QStringLiteral("fileDialogFolders/") + kind;
}

QString folderPath(const QString &kind)
{
    const QString remembered = QSettings().value(settingsKey(kind)).toString();
    // A remembered folder that is gone fails isDir and is passed over; its setting stays, so it
    // counts again if the folder returns.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const bool pictures = kind == QLatin1String("pictures") || kind == QLatin1String("invoices");
    const QString standard = QStandardPaths::writableLocation(pictures ? QStandardPaths::PicturesLocation
                                                                       : QStandardPaths::DocumentsLocation);
    if (!standard.isEmpty() && QFileInfo(standard).isDir())
        return standard;
    return QDir::homePath();
}

} // namespace

QUrl SaveLocation::folder(const QString &kind)
{
    return QUrl::fromLocalFile(folderPath(kind));
}

void SaveLocation::remember(const QString &kind, const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    const QFileInfo chosen(file.toLocalFile());
    // For "/home/a/x.pdf" this keeps "/home/a"; absolutePath on a folder would give its parent
    // instead.
    const QString folder = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
    QSettings().setValue(settingsKey(kind), folder);
}

QUrl SaveLocation::suggested(const QString &fileName, const QString &kind)
{
    return QUrl::fromLocalFile(QDir(folderPath(kind)).filePath(fileName));
}

QUrl SaveLocation::placed(const QUrl &file, const QString &kind)
{
    return suggested(QFileInfo(file.toLocalFile()).fileName(), kind);
}

} // namespace mivra
