/*
 * Reads, saves and deletes the rows of patientRecord and clears the tables that refer to them.
 * Full patients take two steps: fetchRecords loads the rows, then withVisitSummary overwrites
 * their summary from visitRecord. List rows skip the second step and read the summary columns
 * stored in the patient row. Deletions with dependants go through deleteDependants, which builds
 * its SQL from a Scope and gathers the file details before deleting the rows that hold them. The
 * helpers take an already open database, so several of them can share one read or write call.
 */
#include "Repositories/PatientRepositorySQLite.h"

#include "Database/DatabasePool.h"
#include "Database/DatabaseUUIDKey.h"
#include "Database/FileKeepingEdit.h"
#include "Database/LocalizedCollation.h"
#include "Domain/EnumText.h"
#include "Domain/Uuid.h"
#include "Rows/PatientRecord.h"

#include <QCollator>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

// The list rows read the visit summary that the database keeps in each patient row.
const std::string listStatement = "SELECT id, name, mobile, lastVisitDate, mostRecentVisitType, mostRecentInsurer "
                                  "FROM patientRecord";


// Absent text and text without a matching enum value both come back as no value, so callers handle
// a single empty state.
template <typename E>
std::optional<E> optionalEnum(const std::optional<QString> &text)
{
    return text ? fromText<E>(*text) : std::nullopt;
}

// The list rows of `sql` ordered by name as the collation "localizedCaseInsensitiveCompare" orders
// them. The sort runs here on one sort key per row: through SQLite it would call the collation
// for every comparison, which costs more than the whole statement.
QList<PatientListItem> fetchPatientItems(SQLite::Database &db, const std::string &sql, const Arguments &arguments)
{
    struct Row {
        QCollatorSortKey sortKey;
        PatientListItem item;
    };
    // One collator makes all the keys, because sort keys compare meaningfully only when they come
    // from the same collator.
    const QCollator collator = LocalizedCollation::collator();
    std::vector<Row> rows = fetchRows(db, sql, arguments, [&collator](const DatabaseRow &row) {
        PatientListItem value;
        value.id = row.uuid("id");
        value.name = row.text("name");
        value.mobile = row.optionalText("mobile");
        value.lastVisitDate = row.optionalDate("lastVisitDate");
        value.mostRecentVisitType = optionalEnum<VisitType>(row.optionalText("mostRecentVisitType"));
        value.mostRecentInsurer = optionalEnum<Insurer>(row.optionalText("mostRecentInsurer"));
        // Braces evaluate their initialisers from left to right, so the key is taken from the name
        // before the item is moved. Swapping the two members of Row would read a moved-from name.
        return Row{collator.sortKey(value.name), std::move(value)};
    });
    // Stable, so names with equal keys keep the order in which the statement returned them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &left, const Row &right) { return left.sortKey.compare(right.sortKey) < 0; });
    QList<PatientListItem> items;
    items.reserve(qsizetype(rows.size()));
    for (Row &row : rows)
        items.append(std::move(row.item));
    return items;
}

// The list rows of every patient, or of those whose name contains `text`.
QList<PatientListItem> fetchListItemsMatching(SQLite::Database &db, const QString &text)
{
    if (text.isEmpty())
        return fetchPatientItems(db, listStatement, {});
    // The text is matched as it stands: "%", "_" and the escape character are not wildcards.
    QString literal = text;
    // The backslash has to be doubled first. "50%_a" becomes "50\%\_a"; were the backslash
    // replaced last, "\%" would turn into "\\%", which is a literal backslash followed by a
    // working wildcard.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return fetchPatientItems(db, listStatement + " WHERE name LIKE ? ESCAPE '\\'",
                     {QString(QStringLiteral("%") + literal + QStringLiteral("%"))});
}

// The first column of every row; the statement's "?" all take `key` (none when it is empty).
QStringList texts(SQLite::Database &db, const std::string &sql, const std::string &key)
{
    SQLite::Statement query(db, sql);
    // Binding by count lets one helper serve statements with no, one or several "?". SQLite
    // numbers its parameters from 1.
    for (int i = 1; i <= query.getBindParameterCount(); ++i)
        query.bind(i, key);
    QStringList result;
    while (query.executeStep()) {
        // A NULL column is skipped, so a recording without a stored path adds nothing to the list
        // of files to remove.
        if (!query.getColumn(0).isNull())
            result.append(QString::fromStdString(query.getColumn(0).getString()));
    }
    return result;
}

// The writing counterpart of texts(), with the same rule: each "?" in the statement receives the
// same key, so a statement that needs two different values cannot go through here.
void run(SQLite::Database &db, const std::string &sql, const std::string &key)
{
    SQLite::Statement statement(db, sql);
    for (int i = 1; i <= statement.getBindParameterCount(); ++i)
        statement.bind(i, key);
    statement.exec();
}

// Statements over the dependants of one patient ("?" is the patient's id) or, with an empty
// condition, of every patient. Children go first, so the deletion holds without relying on the
// schema's cascades.
struct Scope {
    // True drops the conditions, so the statements cover whole tables and contain no "?" to bind.
    // False keeps them, and each "?" then stands for the same patient id.
    bool all;

    // Used both as a statement of its own and as the subselect inside the other conditions. Those
    // conditions therefore find the visits only while the visitRecord rows still exist.
    std::string visits() const { return all ? "SELECT id FROM visitRecord" : "SELECT id FROM visitRecord WHERE patientId = ?"; }
    std::string where(const std::string &condition) const { return all ? std::string() : " WHERE " + condition; }
    // A recording is in scope through its own patientId or through a targetId that names one of
    // the visits. For one patient this text holds two "?", one of them inside visits().
    std::string recordings() const { return where("patientId = ? OR targetId IN (" + visits() + ")"); }
    std::string invoices() const { return where("linkedPatientId = ? OR linkedVisitId IN (" + visits() + ")"); }
};

// Deletes the dependant rows of the scope, all but the patient rows themselves. One patient's
// invoices stay, unlinked; a deletion of every patient takes the invoices too.
PatientRepository::RemovedFiles deleteDependants(SQLite::Database &db, const Scope &scope, const std::string &key)
{
    PatientRepository::RemovedFiles files;
    // The visit ids are read before any deletion, since they are gone afterwards. Text that does
    // not parse as an id is left out of visitIds only; the statements below match the stored text
    // and still cover that visit's rows.
    for (const QString &text : texts(db, scope.visits(), key)) {
        if (const std::optional<QUuid> id = Uuid::fromText(text.trimmed()))
            files.visitIds.append(*id);
    }
    // Read now for the same reason: the paths live in rows that are deleted further down.
    files.recordingPaths = texts(db, "SELECT storagePath FROM recordings" + scope.recordings(), key);

    const std::string visits = scope.visits();
    run(db, "DELETE FROM visit_revisions" + scope.where("visitId IN (" + visits + ")"), key);
    run(db, "DELETE FROM visit_attachments" + scope.where("visitId IN (" + visits + ") OR patientId = ?"), key);
    run(db, "DELETE FROM action_items" + scope.where("patientId = ? OR visitId IN (" + visits + ")"), key);
    // Payload rows are found through the ids in recordings, so they must go before the recordings
    // do. In the opposite order the subselect would be empty and the payloads would stay.
    run(db, "DELETE FROM recording_audio_payloads"
                + scope.where("id IN (SELECT id FROM recordings" + scope.recordings() + ")"), key);
    run(db, "DELETE FROM recordings" + scope.recordings(), key);
    if (scope.all) {
        // The paths are collected only in this branch, because only here do the invoice rows go.
        // For a single patient invoicePaths stays empty, which tells the caller to leave the
        // invoice files alone.
        files.invoicePaths = texts(db, "SELECT storagePath FROM insurance_invoices", key);
        run(db, "DELETE FROM insurance_invoices", key);
    } else {
        // The invoices' large files stay out of the rows this rebuilds.
        const std::string linked = "linkedVisitId IN (" + visits + ") OR linkedPatientId = ?";
        // One copy of the key for each "?" in the condition. Here that makes two: one inside
        // visits() and one for linkedPatientId. Counting them keeps the arguments in step if the
        // condition changes.
        const Sql::Arguments linkedKeys(size_t(std::count(linked.begin(), linked.end(), '?')), QString::fromStdString(key));
        FileKeepingEdit::runWhere(db, QStringLiteral("insurance_invoices"), QStringLiteral("icloudFilePayload"), linked, linkedKeys, [&] {
            // Each link is cleared under its own condition. An invoice tied to this patient but to
            // another patient's visit loses the patient link and keeps the visit link.
            run(db, "UPDATE insurance_invoices SET linkedVisitId = NULL WHERE linkedVisitId IN (" + visits + ")", key);
            run(db, "UPDATE insurance_invoices SET linkedPatientId = NULL WHERE linkedPatientId = ?", key);
        });
    }
    run(db, "DELETE FROM clinicalTimeline" + scope.where("patientId = ?"), key);
    // The visits go last, because the subselects above, including the one that unlinks invoices,
    // look them up in this table.
    run(db, "DELETE FROM visitRecord" + scope.where("patientId = ?"), key);
    return files;
}

// The part of a visit that the summary needs. Type and insurer stay as stored text and are
// converted only for the visits actually examined.
struct SummaryVisit {
    QDateTime date;
    std::optional<QString> visitType;
    std::optional<QString> insurer;
};

// The patients of `records` with their visit summary recomputed from "visitRecord" by one
// further statement over all of them, in record order.
QList<Patient> withVisitSummary(SQLite::Database &db, const std::vector<PatientRecord> &records)
{
    QList<Patient> patients;
    if (records.empty())
        return patients;

    Arguments ids;
    ids.reserve(records.size());
    for (const PatientRecord &record : records)
        ids.push_back(record.id.rawValue());

    QHash<QString, std::vector<SummaryVisit>> visitsByPatient;
    // Newest first, with the id settling equal dates, so that the same visit counts as the most
    // recent one on every call.
    SQLite::Statement query(db, "SELECT patientId, date, visitType, insurer FROM visitRecord WHERE patientId IN ("
                                    + placeholders(ids.size()) + ") ORDER BY date DESC, id DESC");
    bindAll(query, ids);
    // Made once and reused: it reads through the query, so after each step it shows the new
    // current row.
    const DatabaseRow row(query);
    while (query.executeStep()) {
        // Visits are grouped under the normalised id text, to be looked up by the record's
        // rawValue() below. A visit whose patientId does not normalise counts for no patient.
        const std::optional<QString> patientId =
            DatabaseUUIDKey::normalizedText(row.optionalText("patientId").value_or(QString()));
        if (!patientId)
            continue;
        visitsByPatient[*patientId].push_back(
            SummaryVisit{row.date("date"), row.optionalText("visitType"), row.optionalText("insurer")});
    }

    patients.reserve(static_cast<qsizetype>(records.size()));
    for (const PatientRecord &record : records) {
        Patient patient = record.toDomain();
        // A patient without visits gets an empty list here, which gives a count of 0 and leaves
        // the three optional fields cleared.
        const std::vector<SummaryVisit> &visits = visitsByPatient[record.id.rawValue()];
        patient.visitCount = static_cast<qint64>(visits.size());
        patient.lastVisitDate.reset();
        patient.mostRecentVisitType.reset();
        patient.mostRecentInsurer.reset();
        if (!visits.empty()) {
            patient.lastVisitDate = visits.front().date;
            patient.mostRecentVisitType = optionalEnum<VisitType>(visits.front().visitType);
            // The type comes from the newest visit alone, even when that visit has none, but the
            // insurer comes from the newest visit with a recognised one. With a visit on 12 May
            // without insurer and one on 3 April with one, the date is 12 May and the insurer is
            // April's.
            for (const SummaryVisit &visit : visits) {
                if (const std::optional<Insurer> insurer = optionalEnum<Insurer>(visit.insurer)) {
                    patient.mostRecentInsurer = insurer;
                    break;
                }
            }
        }
        patients.append(std::move(patient));
    }
    return patients;
}

} // namespace

PatientRepositorySQLite::PatientRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

QList<Patient> PatientRepositorySQLite::fetchAll() const
{
    return m_db->read([](SQLite::Database &db) { return withVisitSummary(db, fetchRecords<PatientRecord>(db)); });
}

// Leaves out withVisitSummary, so visitRecord is not read at all.
TolerantFetch<Patient> PatientRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) { return DatabaseRecord::fetchAllTolerant<PatientRecord>(db); });
}

QList<PatientListItem> PatientRepositorySQLite::fetchListItems() const
{
    return m_db->read([](SQLite::Database &db) { return fetchListItemsMatching(db, {}); });
}

QList<PatientListItem> PatientRepositorySQLite::fetchLatestSeenListItems(qsizetype limit) const
{
    if (limit <= 0)
        return {};
    // Every row whose last visit is no earlier than the limit-th latest one (more than `limit`
    // when several share that moment), so that latestSeen keeps the name order among those.
    return m_db->read([limit](SQLite::Database &db) {
        // With limit 2 and last visits on 5, 3, 3 and 1 May, OFFSET 1 yields 3 May, three rows
        // pass, and latestSeen picks two of them. When fewer than `limit` patients have a date,
        // the subselect finds nothing and IFNULL supplies a bound, since a comparison with NULL
        // would match no row. Patients without a last visit fail the comparison.
        return latestSeen(fetchPatientItems(db,
                                    listStatement + " WHERE lastVisitDate >= IFNULL((SELECT lastVisitDate FROM "
                                                    "patientRecord WHERE lastVisitDate IS NOT NULL ORDER BY "
                                                    "lastVisitDate DESC LIMIT 1 OFFSET ?), '')",
                                    {qint64(limit - 1)}),
                          limit);
    });
}

std::optional<Patient> PatientRepositorySQLite::fetch(const QUuid &id) const
{
    return m_db->read([&](SQLite::Database &db) -> std::optional<Patient> {
        const QList<Patient> found =
            withVisitSummary(db, fetchRecords<PatientRecord>(db, "WHERE id = ? LIMIT 1", {key(id)}));
        if (found.isEmpty())
            return std::nullopt;
        return found.front();
    });
}

QList<Patient> PatientRepositorySQLite::fetchByName(const QString &name) const
{
    return m_db->read([&](SQLite::Database &db) {
        return withVisitSummary(db, fetchRecords<PatientRecord>(db, "WHERE name LIKE ? ORDER BY name COLLATE NOCASE ASC",
                                                                {QString(QStringLiteral("%") + name + QStringLiteral("%"))}));
    });
}

QList<PatientListItem> PatientRepositorySQLite::search(const QString &text) const
{
    return m_db->read([&](SQLite::Database &db) { return fetchListItemsMatching(db, text); });
}

RepositoryObservation PatientRepositorySQLite::observeListItems(const QString &text,
                                                                std::function<void(QList<PatientListItem>)> onValue,
                                                                QObject *context, std::function<void()> onEnd) const
{
    // The text is captured by value, because the fetch runs again after this call has returned.
    // The plain reads can capture by reference, as they finish before returning.
    return DatabaseRecord::observe(
        *m_db, [text](SQLite::Database &db) { return fetchListItemsMatching(db, text); }, std::move(onValue), context,
        std::move(onEnd));
}

RepositoryObservation PatientRepositorySQLite::observe(const QUuid &id, std::function<void(std::optional<Patient>)> onValue,
                                                       QObject *context, std::function<void()> onEnd) const
{
    return DatabaseRecord::observe(
        *m_db,
        [id](SQLite::Database &db) -> std::optional<Patient> {
            // The same lookup as fetch(), run anew for each delivery, so the summary is recomputed
            // from the visits every time. As above, the id is captured by value.
            const QList<Patient> found =
                withVisitSummary(db, fetchRecords<PatientRecord>(db, "WHERE id = ? LIMIT 1", {key(id)}));
            if (found.isEmpty())
                return std::nullopt;
            return found.front();
        },
        std::move(onValue), context, std::move(onEnd));
}

QList<Patient> PatientRepositorySQLite::search(const QString &text, qint64 limit) const
{
    if (limit <= 0) // SQLite reads a negative LIMIT as "no limit"
        return {};
    return m_db->read([&](SQLite::Database &db) {
        const std::string clause = "WHERE name LIKE ? ORDER BY name COLLATE NOCASE ASC LIMIT ?";
        std::vector<PatientRecord> records =
            fetchRecords<PatientRecord>(db, clause, {QString(text + QStringLiteral("%")), limit});
        // The second query runs only when the names beginning with the text leave room.
        if (static_cast<qint64>(records.size()) < limit) {
            QSet<QString> present;
            for (const PatientRecord &record : records)
                present.insert(record.id.rawValue());
            // This result repeats the names already found, yet the same limit is enough. With
            // limit 5 and 2 names found, up to 5 rows come back, at most 2 of them repeats, so 3
            // new ones can fill the list.
            const std::vector<PatientRecord> containing =
                fetchRecords<PatientRecord>(db, clause, {QString(QStringLiteral("%") + text + QStringLiteral("%")), limit});
            for (const PatientRecord &record : containing) {
                if (static_cast<qint64>(records.size()) >= limit)
                    break;
                if (!present.contains(record.id.rawValue()))
                    records.push_back(record);
            }
        }
        // Summaries are added once, after merging, and keep the record order: beginnings first,
        // then the rest, each group sorted by name.
        return withVisitSummary(db, records);
    });
}

void PatientRepositorySQLite::save(const Patient &patient, bool touchingUpdatedAt)
{
    saveValue<PatientRecord>(*m_db, patient, touchingUpdatedAt, WriteWay::save);
}

void PatientRepositorySQLite::update(const Patient &patient)
{
    // Passes true for the timestamp, so unlike save() the caller cannot keep the patient's own
    // updatedAt.
    saveValue<PatientRecord>(*m_db, patient, true, WriteWay::update);
}

void PatientRepositorySQLite::deletePatient(const QUuid &id)
{
    m_db->write([&](SQLite::Database &db) { execute(db, "DELETE FROM patientRecord WHERE id = ?", {key(id)}); });
}

PatientRepository::RemovedFiles PatientRepositorySQLite::deleteWithDependants(const QUuid &id)
{
    const std::string patientKey = Uuid::toDatabaseText(id).toStdString();
    return m_db->write([&](SQLite::Database &db) {
        // Dependants and patient row go within the same write call, so a failure in either cannot
        // leave half a deletion. The returned lists are the only trace of the files, as their rows
        // are gone.
        RemovedFiles files = deleteDependants(db, Scope{false}, patientKey);
        run(db, "DELETE FROM patientRecord WHERE id = ?", patientKey);
        return files;
    });
}

PatientRepository::RemovedFiles PatientRepositorySQLite::deleteAllWithDependants()
{
    return m_db->write([&](SQLite::Database &db) {
        // The key is never bound, since the statements of this scope contain no "?". Claim reports
        // have no part in deleteDependants and are deleted here, for this case only.
        RemovedFiles files = deleteDependants(db, Scope{true}, {});
        run(db, "DELETE FROM claim_reports", {});
        run(db, "DELETE FROM patientRecord", {});
        return files;
    });
}

QList<Patient> PatientRepositorySQLite::fetchByIds(const QList<QUuid> &ids) const
{
    if (ids.isEmpty())
        return {};
    return m_db->read([&](SQLite::Database &db) {
        // An id given twice still yields one patient, because IN tests each row once.
        const Arguments arguments = keys(ids);
        return withVisitSummary(
            db, fetchRecords<PatientRecord>(db, "WHERE id IN (" + placeholders(arguments.size()) + ")", arguments));
    });
}

qint64 PatientRepositorySQLite::count() const
{
    return m_db->read([](SQLite::Database &db) { return fetchInteger(db, "SELECT COUNT(*) FROM patientRecord"); });
}

void PatientRepositorySQLite::deleteAll()
{
    // Names only the patient table; deleteAllWithDependants() is the call that also clears the
    // dependants and reports their files.
    m_db->write([](SQLite::Database &db) { execute(db, "DELETE FROM patientRecord"); });
}

} // namespace mivra
