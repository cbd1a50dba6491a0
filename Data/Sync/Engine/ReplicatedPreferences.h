#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

namespace mivra {

// The practice-wide preferences that every device shares (the sync mode, the authorised device,
// the time of the decision): a small key-value store kept in a local file, so it answers before the
// database or the engine exist, and replicated by the engine as one sealed document on the server.
// Keys and values are the caller's. Each key carries the time it was set; merging keeps, key by
// key, the later value (ties: the greater value text), so every device ends with the same values.
// Any thread may call it; its signals are delivered to receivers on their own threads.
class ReplicatedPreferences : public QObject
{
    Q_OBJECT

public:
    // Reads the file at `filePath` when it exists; an unreadable file counts as empty (and is
    // replaced on the next write).
    explicit ReplicatedPreferences(QString filePath, QObject *parent = nullptr);
    ~ReplicatedPreferences() override;

    // The one store of the application, in its data folder; made on first use.
    static ReplicatedPreferences &shared();
    static QString defaultFilePath();

    QJsonValue value(const QString &key) const;
    QJsonObject values() const;

    // Sets (a null or undefined value removes) the key, stamped with the current time, writes the
    // file and marks the store for sending. Returns false when the file could not be written (the
    // value is then not kept).
    bool setValue(const QString &key, const QJsonValue &value);

    // The whole store with its mark of changes not sent, to put back with restore().
    struct Snapshot {
        QJsonObject entries;
        bool unsent = false;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const;
    // Puts `previous` back (file too) when the store still holds `current` unsent: a change the
    // server never took is taken back as if never made. False, changing nothing, when the store
    // was sent or changed since.
    bool restore(const Snapshot &current, const Snapshot &previous);

    // The engine's side. The whole store as it travels: {"<key>": {"v": value, "t": ms}, ...}
    // (removed keys stay as {"v": null, "t": ms} so the removal travels too).
    QJsonObject document() const;
    bool hasUnsentChanges() const;
    // The server holds `sent` (a value document() returned); clears the mark unless the store
    // changed since.
    void markSent(const QJsonObject &sent);
    // Merges the server's copy key by key; writes the file and emits externallyChanged with the
    // keys whose value changed here. Returns those keys. Marks the store for sending when ours
    // had keys the server's copy lacked or had older.
    QStringList mergeRemote(const QJsonObject &remote);

signals:
    // Another device changed these keys (received through the engine).
    void externallyChanged(const QStringList &keys);
    // This device changed a key: the engine sends the store.
    void locallyChanged();

private:
    bool writeLocked(const QJsonObject &entries, bool unsent);

    QString m_filePath;
    mutable std::mutex m_mutex;
    QJsonObject m_entries;
    bool m_unsent = false;
};

} // namespace mivra
