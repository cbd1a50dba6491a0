/*
 * Gives the claim form its own draft place by forwarding each call to TypedDrafts with the kind
 * fixed to claimForm, so paths and removal cannot disagree on it.
 */
#include "Files/ClaimDrafts.h"

#include "Files/TypedDrafts.h"

namespace mivra::ClaimDrafts {

QString folder(const FileStorageManager &storage)
{
    return TypedDrafts::folder(storage, TypedDrafts::Kind::claimForm);
}

QString path(const FileStorageManager &storage, const QUuid &visitId)
{
    return TypedDrafts::path(storage, TypedDrafts::Kind::claimForm, visitId);
}

void remove(const FileStorageManager &storage, const QUuid &visitId)
{
    TypedDrafts::remove(storage, TypedDrafts::Kind::claimForm, visitId);
}

} // namespace mivra::ClaimDrafts
