/*
 * Keeps each keychain item as a small JSON file whose name is derived from the item's service,
 * account and synchronizable flag. write() prepares the private folder and swaps in a complete
 * file; read() and remove() work out the same name and try the synchronised variant before the
 * device-only one. One mutex covers each of these three operations from start to end, within this
 * object only. Failures of the file system are logged and returned as unavailable, while a missing
 * file counts as itemNotFound.
 */
#include "Keychain/FileKeychain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcFileKeychain, "com.mivra.core.Keychain")

constexpr auto privateFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto privateFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Decides whether a query covers items with the given flag; read() and remove() call it once for
// true and once for false.
bool matches(KeychainSyncMatch match, bool synchronizable)
{
    switch (match) {
    case KeychainSyncMatch::any:
        return true;
    case KeychainSyncMatch::synchronizable:
        return synchronizable;
    case KeychainSyncMatch::deviceOnly:
        return !synchronizable;
    }
    return false;
}

} // namespace

FileKeychain::FileKeychain(QString folder)
    : m_folder(std::move(folder))
{
}

bool FileKeychain::ensureFolder() const
{
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(m_folder)) {
        qCWarning(lcFileKeychain) << "Cannot create the keychain folder" << m_folder;
        return false;
    }
    if (QFile::permissions(m_folder) != privateFolderMode && !QFile::setPermissions(m_folder, privateFolderMode)) {
        qCWarning(lcFileKeychain) << "Cannot make the keychain folder private" << m_folder;
        return false;
    }
    return true;
}

// Service and account are hashed into the file name, so no name can reach outside the folder.
QString FileKeychain::itemPath(const QString &service, const QString &account, bool synchronizable) const
{
    // The zero bytes mark where one name ends, so service "ab" with account "c" and service "a"
    // with account "bc" get different files. The final '1' or '0' separates the synchronised item
    // from the device-only one. Changing this layout would leave existing items under names that
    // are no longer looked up.
    QByteArray identity = service.toUtf8();
    identity.append('\0').append(account.toUtf8()).append('\0').append(synchronizable ? '1' : '0');
    const QByteArray digest = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".item");
}

KeychainReadResult FileKeychain::read(const KeychainQuery &query)
{
    std::lock_guard lock(m_mutex);
    // Synchronised first, so a query for any item prefers it.
    for (bool synchronizable : {true, false}) {
        if (!matches(query.synchronizable, synchronizable))
            continue;
        QFile file(itemPath(query.service, query.account, synchronizable));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcFileKeychain) << "Cannot read keychain item" << file.fileName() << file.errorString();
            return {KeychainStatus::unavailable, {}};
        }
        // Text that is not valid JSON yields an empty object here, whose "data" is no string, so
        // the check below catches it. The names stored inside must also agree with the query.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonValue data = object.value(QStringLiteral("data"));
        // An unreadable item is reported as unavailable, never as absent, so no caller replaces
        // it with a new value.
        if (object.value(QStringLiteral("service")).toString() != query.service
            || object.value(QStringLiteral("account")).toString() != query.account || !data.isString()) {
            qCWarning(lcFileKeychain) << "Malformed keychain item" << file.fileName();
            return {KeychainStatus::unavailable, {}};
        }
        return {KeychainStatus::success, QByteArray::fromBase64(data.toString().toLatin1())};
    }
    return {KeychainStatus::itemNotFound, {}};
}

KeychainStatus FileKeychain::write(const KeychainItem &item)
{
    std::lock_guard lock(m_mutex);
    // Only writing creates the folder; reading or removing without one simply finds no item.
    if (!ensureFolder())
        return KeychainStatus::unavailable;
    const QJsonObject object{
        {QStringLiteral("service"), item.service},
        {QStringLiteral("account"), item.account},
        {QStringLiteral("synchronizable"), item.synchronizable},
        {QStringLiteral("data"), QString::fromLatin1(item.data.toBase64())},
    };
    // QSaveFile replaces the item only once the new file is complete.
    QSaveFile file(itemPath(item.service, item.account, item.synchronizable));
    // The order matters: the mode is narrowed before any data is written, and commit() comes last.
    // If an earlier step fails, commit() is skipped and the item already on disk stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privateFileMode)
        || file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        qCWarning(lcFileKeychain) << "Cannot write keychain item" << file.fileName() << file.errorString();
        return KeychainStatus::unavailable;
    }
    return KeychainStatus::success;
}

KeychainStatus FileKeychain::remove(const KeychainQuery &query)
{
    std::lock_guard lock(m_mutex);
    bool removed = false;
    for (bool synchronizable : {true, false}) {
        if (!matches(query.synchronizable, synchronizable))
            continue;
        QFile file(itemPath(query.service, query.account, synchronizable));
        if (!file.exists())
            continue;
        // With a query for any item, the synchronised file may already be gone when removing the
        // device-only one fails; the result is then unavailable all the same.
        if (!file.remove()) {
            qCWarning(lcFileKeychain) << "Cannot remove keychain item" << file.fileName() << file.errorString();
            return KeychainStatus::unavailable;
        }
        removed = true;
    }
    return removed ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

QString FileKeychain::backendName() const
{
    return QStringLiteral("file");
}

} // namespace mivra
