#pragma once

#include <QByteArray>
#include <QStringList>

namespace mivra {

// The practice's sync key and the sealing of what travels under it. The sync key comes from the
// export code (its 12 words), so a second device joins by typing them once; the server sees only
// what it seals.
namespace SyncKeys {

// Never change: every device of a practice must derive the same key.
inline constexpr char salt[] = "com.mivra.sync.salt";
inline constexpr char info[] = "mivra.synckey.v1";
inline constexpr int keySize = 32;

// HKDF-SHA256 of the export code's 16 bytes. Throws RecoveryPhrase::PhraseError for bad words.
QByteArray deriveSyncKey(const QStringList &words);
QByteArray deriveSyncKey(const QByteArray &entropy);

// AES-256-GCM under the sync key, bound to `context` (a document id) as associated data, so a
// blob moved to another document does not open. The result is nonce, ciphertext and tag.
QByteArray seal(const QByteArray &syncKey, const QByteArray &context, const QByteArray &plaintext);
// The same with the nonce given (12 bytes), for a box that must come out alike each time.
QByteArray sealWithNonce(const QByteArray &syncKey, const QByteArray &context, const QByteArray &plaintext,
                         const QByteArray &nonce);
// Throws CipherError::authenticationFailure for a wrong key, another context or any altered byte.
QByteArray open(const QByteArray &syncKey, const QByteArray &context, const QByteArray &sealed);

// A keyed digest (32 lower-case hex digits) of `data`: revision ids that neither leak content
// nor differ between two sends of the same change.
QByteArray keyedDigest(const QByteArray &syncKey, const QByteArray &data);

} // namespace SyncKeys
} // namespace mivra
