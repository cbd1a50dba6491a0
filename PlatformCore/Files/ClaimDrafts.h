#pragma once

#include <QString>
#include <QUuid>

namespace mivra {

class FileStorageManager;

// Where a visit's claim form keeps corrections typed and not saved (TypedDrafts of the claim
// form's kind, by visit id), and their removal with the visit.
namespace ClaimDrafts {

QString folder(const FileStorageManager &storage);
QString path(const FileStorageManager &storage, const QUuid &visitId);
// The visit's draft goes; a failure is only logged.
void remove(const FileStorageManager &storage, const QUuid &visitId);

} // namespace ClaimDrafts
} // namespace mivra
