/*
 * Keeps unsaved text as encrypted files, one folder per kind and one file per id. The folder and
 * file name are the only index: keep() writes under the name that path() builds, and kept() turns
 * such names back into ids. Nothing is held in memory between calls, and failures to write, read
 * or remove are logged with the kind's folder name, not the text.
 */
#include "Files/TypedDrafts.h"

#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivra::TypedDrafts {

namespace {

QString folderName(Kind kind)
{
    switch (kind) {
    case Kind::claimForm:
        return QStringLiteral("claim-drafts");
    case Kind::newVisit:
        return QStringLiteral("new-visit-drafts");
    case Kind::invoiceReview:
        return QStringLiteral("invoice-review-drafts");
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new kind lacks its folder.
    return QStringLiteral("drafts");
}

} // namespace

QString folder(const FileStorageManager &storage, Kind kind)
{
    return QDir(storage.baseURL()).filePath(folderName(kind));
}

QString path(const FileStorageManager &storage, Kind kind, const QUuid &id)
{
    // Named as the store names the files it writes.
    return QDir(folder(storage, kind)).filePath(Uuid::toUpperText(id));
}

bool keep(const FileStorageManager &storage, Kind kind, const QUuid &id, const QByteArray &text)
{
    try {
        const auto writer = storage.encryptedWriter(folder(storage, kind), Uuid::toUpperText(id));
        writer->write(text.constData(), text.size());
        // The draft counts as kept only after commit() returns; an exception from any step before
        // that ends in false.
        writer->commit();
        return true;
    } catch (...) {
        qCWarning(lcAppError).noquote() << "Could not keep unsaved typing in" << folderName(kind) << ':'
                                        << SafeErrorDescription::describe(std::current_exception());
        return false;
    }
}

std::optional<QByteArray> read(const FileStorageManager &storage, Kind kind, const QUuid &id)
{
    const QString draft = path(storage, kind, id);
    // A missing draft is an ordinary answer and is not logged, unlike one that can't be read.
    if (!QFileInfo::exists(draft))
        return std::nullopt;
    try {
        const FileStorageManager::DecryptedFile plain = storage.decryptedCopy(draft);
        // Declared after `plain`, so the file is closed before the decrypted copy's object is
        // destroyed. An empty draft returns an empty array, which differs from nullopt.
        QFile file(plain.url());
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
        qCWarning(lcAppError).noquote() << "Could not read unsaved typing kept in" << folderName(kind);
    } catch (...) {
        qCWarning(lcAppError).noquote() << "Could not read unsaved typing kept in" << folderName(kind) << ':'
                                        << SafeErrorDescription::describe(std::current_exception());
    }
    return std::nullopt;
}

QList<QUuid> kept(const FileStorageManager &storage, Kind kind)
{
    QList<QUuid> ids;
    // Only whole drafts: a write not yet committed has another name, and so has anything else.
    const QFileInfoList files = QDir(folder(storage, kind)).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        // The name must match its own id's upper-case text exactly, because path() builds only
        // that form; an id listed under another spelling might not be found by read() or remove().
        if (const std::optional<QUuid> id = Uuid::fromText(file.fileName());
            id && Uuid::toUpperText(*id) == file.fileName())
            ids.append(*id);
    }
    return ids;
}

void remove(const FileStorageManager &storage, Kind kind, const QUuid &id)
{
    const QString draft = path(storage, kind, id);
    // A draft that is already gone counts as removed, so calling this twice logs nothing.
    if (QFileInfo::exists(draft) && !QFile::remove(draft))
        qCWarning(lcAppError).noquote() << "Could not remove unsaved typing kept in" << folderName(kind);
}

void removeAll(const FileStorageManager &storage, Kind kind)
{
    const QString drafts = folder(storage, kind);
    // Takes the folder itself with everything in it, including files kept() would not list. After
    // a failure some drafts may be gone and others left.
    if (QFileInfo::exists(drafts) && !QDir(drafts).removeRecursively())
        qCWarning(lcAppError).noquote() << "Could not remove the unsaved typing kept in" << folderName(kind);
}

} // namespace mivra::TypedDrafts
