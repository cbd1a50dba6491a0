#pragma once

#include <QByteArray>
#include <QString>

namespace mivra {

// The checks a downloaded update passes before it is staged.
namespace UpdateVerification {

// The data's SHA-256 equals the hexadecimal digest (either letter case).
bool matchesSha256(const QByteArray &data, const QString &hexDigest);

// The Ed25519 signature (64 bytes) of the data verifies under the raw 32-byte public key.
bool verifyEd25519(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace UpdateVerification
} // namespace mivra
