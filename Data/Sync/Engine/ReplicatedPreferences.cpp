/*
 * Keeps preferences as a JSON object of entries, each a value `v` with its time `t`, and merges
 * them with a remote copy key by key, the later time winning. A local change marks the store
 * unsent, and the mark is cleared once the very same entries have gone out. Changes are written to
 * the file first and taken into memory only if that worked, so the two stay in step. One mutex
 * guards entries and mark, and signals go out after it is released.
 */
#include "Sync/Engine/ReplicatedPreferences.h"

#include "Sync/SyncRecordCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace mivra {

namespace {

const QString valueKey = QStringLiteral("v");
const QString timeKey = QStringLiteral("t");

// An entry's time; -1 for one without a time that is a whole number in range (never taken).
qint64 entryTime(const QJsonValue &entry)
{
    return SyncRecordCodec::wholeNumber(entry.toObject().value(timeKey)).value_or(-1);
}

QByteArray valueText(const QJsonValue &entry)
{
    const QJsonValue value = entry.toObject().value(valueKey);
    // QJsonDocument takes only an object or an array, hence the wrapping array. A missing value
    // gives "[null]", the same as a null one.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

// Whether `candidate` wins over `current`: later time, ties to the greater value text.
bool wins(const QJsonValue &candidate, const QJsonValue &current)
{
    if (current.isUndefined())
        return true;
    const qint64 a = entryTime(candidate), b = entryTime(current);
    if (a != b)
        return a > b;
    // On a tie of times both sides must choose alike: of "a" and "b" set at the same millisecond,
    // "b" wins on each.
    return valueText(candidate) > valueText(current);
}

bool isWellFormed(const QJsonValue &entry)
{
    const QJsonObject object = entry.toObject();
    // A null value is well formed: it is how a removed key is kept.
    return entry.isObject() && object.contains(valueKey) && SyncRecordCodec::wholeNumber(object.value(timeKey));
}

} // namespace

ReplicatedPreferences::ReplicatedPreferences(QString filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject entries = stored.value(QStringLiteral("entries")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (isWellFormed(it.value()))
            m_entries.insert(it.key(), it.value());
    }
    m_unsent = stored.value(QStringLiteral("unsent")).toBool();
}

ReplicatedPreferences::~ReplicatedPreferences() = default;

QString ReplicatedPreferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sync-preferences.json");
}

ReplicatedPreferences &ReplicatedPreferences::shared()
{
    static ReplicatedPreferences *store = new ReplicatedPreferences(defaultFilePath());
    return *store;
}

QJsonValue ReplicatedPreferences::value(const QString &key) const
{
    const std::lock_guard lock(m_mutex);
    const QJsonValue value = m_entries.value(key).toObject().value(valueKey);
    // A removed key, stored as null, reads like one never set.
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

QJsonObject ReplicatedPreferences::values() const
{
    const std::lock_guard lock(m_mutex);
    QJsonObject result;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const QJsonValue value = it.value().toObject().value(valueKey);
        if (!value.isNull() && !value.isUndefined())
            result.insert(it.key(), value);
    }
    return result;
}

bool ReplicatedPreferences::setValue(const QString &key, const QJsonValue &value)
{
    {
        const std::lock_guard lock(m_mutex);
        QJsonObject entries = m_entries;
        // Never older than the time already stored: a clock set back must not lose the new value.
        const qint64 now = std::max(QDateTime::currentMSecsSinceEpoch(), entryTime(entries.value(key)) + 1);
        // With a stored time of 1000 and a clock at 900 the entry gets 1001. An undefined value is
        // stored as null with its time, so that a removal can win over an older value elsewhere.
        entries.insert(key, QJsonObject{{valueKey, value.isUndefined() ? QJsonValue() : value}, {timeKey, double(now)}});
        if (!writeLocked(entries, true))
            return false;
        m_entries = entries;
        m_unsent = true;
    }
    emit locallyChanged();
    return true;
}

ReplicatedPreferences::Snapshot ReplicatedPreferences::snapshot() const
{
    const std::lock_guard lock(m_mutex);
    return {m_entries, m_unsent};
}

bool ReplicatedPreferences::restore(const Snapshot &current, const Snapshot &previous)
{
    const std::lock_guard lock(m_mutex);
    // Goes back only while the store still equals `current` and is unsent; otherwise it would lose
    // a later change or differ from what was sent.
    if (!m_unsent || Snapshot{m_entries, m_unsent} != current || !writeLocked(previous.entries, previous.unsent))
        return false;
    m_entries = previous.entries;
    m_unsent = previous.unsent;
    return true;
}

QJsonObject ReplicatedPreferences::document() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries;
}

bool ReplicatedPreferences::hasUnsentChanges() const
{
    const std::lock_guard lock(m_mutex);
    return m_unsent;
}

void ReplicatedPreferences::markSent(const QJsonObject &sent)
{
    const std::lock_guard lock(m_mutex);
    // A change made while `sent` was under way makes the two differ, so the mark stays and the new
    // entries still have to go.
    if (sent != m_entries || !m_unsent)
        return;
    if (writeLocked(m_entries, false))
        m_unsent = false;
}

QStringList ReplicatedPreferences::mergeRemote(const QJsonObject &remote)
{
    QStringList changed;
    {
        const std::lock_guard lock(m_mutex);
        QJsonObject entries = m_entries;
        bool oursNewer = false;
        for (auto it = remote.begin(); it != remote.end(); ++it) {
            if (!isWellFormed(it.value()))
                continue;
            if (wins(it.value(), entries.value(it.key()))) {
                // An entry that wins only by its time is stored but not reported, as its value is
                // the same.
                if (valueText(it.value()) != valueText(entries.value(it.key())))
                    changed.append(it.key());
                entries.insert(it.key(), it.value());
            }
        }
        // Second pass, for what the remote side lacks or holds older. Ours a at 5 and b at 9,
        // remote a at 7: a is taken from the remote, and b makes the store unsent.
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!remote.contains(it.key()) || wins(it.value(), remote.value(it.key())))
                oursNewer = oursNewer || it.value() != remote.value(it.key());
        }
        const bool unsent = m_unsent || oursNewer;
        if (entries == m_entries && unsent == m_unsent)
            return {};
        // A failed write takes nothing over, and the caller sees the same empty list as for no
        // change.
        if (!writeLocked(entries, unsent))
            return {};
        m_entries = entries;
        m_unsent = unsent;
    }
    if (!changed.isEmpty())
        emit externallyChanged(changed);
    return changed;
}

// The caller holds m_mutex. QSaveFile writes beside the target and replaces it on commit(), so a
// failed write, which commit() reports, leaves the old file whole.
bool ReplicatedPreferences::writeLocked(const QJsonObject &entries, bool unsent)
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}, {QStringLiteral("unsent"), unsent}})
                   .toJson(QJsonDocument::Compact));
    return file.commit();
}

} // namespace mivra
