#pragma once

#include <QByteArray>
#include <QString>

namespace mivra {

// The signature check of an update's manifest.
namespace UpdateVerification {

// The Ed25519 signature (64 bytes) of the data verifies under the raw 32-byte public key.
bool verifyEd25519(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace UpdateVerification
} // namespace mivra
