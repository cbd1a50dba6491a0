#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace mivra {

class DatabasePool;
class Keychain;

// A device joining a practice takes the practice's data key in place of its own and re-seals what
// it holds under its own key: every stored file and every file payload column. The practice's key
// is kept in the keychain as "adopting" before anything changes, so a run killed half-way resumes
// on the next start; each file is replaced whole (written beside, then renamed over), so none is
// ever lost or half-written. The files are re-sealed before the practice's key becomes the data
// key (from then on this run's file store seals and opens with it); the files saved meanwhile and
// the payload columns after, so what this run sealed under its old key until then opens on the
// other devices at once.
class DataKeyAdoption
{
public:
    struct Result {
        int filesResealed = 0;
        int payloadsResealed = 0;
        int unreadable = 0; // sealed under neither key: left as they are
    };

    DataKeyAdoption(Keychain &keychain, DatabasePool &pool, QStringList folders);

    // Re-seals under `practiceKey` what `localKey` sealed and installs the practice's key.
    // Throws CryptoError::keyUnavailable when the keychain refuses a key, and file or database
    // errors; a later call (or resumeIfPending) goes on where this one stopped.
    Result adopt(const QByteArray &localKey, const QByteArray &practiceKey);

    // Finishes an adoption a killed run left. Then, once per run before the new run seals
    // anything with the old key: what the adopting run still sealed under its old key (it had
    // read the key before it changed) is re-sealed under the current one. Does nothing when
    // neither is left.
    void resumeIfPending();

    static constexpr const char *pendingAccount = "dataKey.adopting.v1";
    // The key this device had before the adoption, kept until a later run has re-sealed with it.
    static constexpr const char *previousAccount = "dataKey.previous.v1";

private:
    void resealAll(const QByteArray &from, const QByteArray &to, Result &result);
    // Only the files modified since `changedSince` when it is valid.
    void resealFiles(const QByteArray &from, const QByteArray &to, Result &result, const QDateTime &changedSince = {});
    void resealPayloads(const QByteArray &from, const QByteArray &to, Result &result);
    bool resealFile(const QString &path, const QByteArray &from, const QByteArray &to, Result &result);

    Keychain &m_keychain;
    QHash<QString, QDateTime> m_resealed; // path: modification time this run's re-sealing left
    DatabasePool &m_pool;
    QStringList m_folders;
};

} // namespace mivra
