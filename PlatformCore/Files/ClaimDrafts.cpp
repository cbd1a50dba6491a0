#include "Files/ClaimDrafts.h"

#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivra::ClaimDrafts {

QString folder(const FileStorageManager &storage)
{
    return QDir(storage.baseURL()).filePath(QStringLiteral("claim-drafts"));
}

QString path(const FileStorageManager &storage, const QUuid &visitId)
{
    // Named as the store names the files it writes.
    return QDir(folder(storage)).filePath(Uuid::toUpperText(visitId));
}

void remove(const FileStorageManager &storage, const QUuid &visitId)
{
    const QString draft = path(storage, visitId);
    if (QFileInfo::exists(draft) && !QFile::remove(draft))
        qCWarning(lcAppError) << "Could not remove a claim form's kept corrections";
}

} // namespace mivra::ClaimDrafts
