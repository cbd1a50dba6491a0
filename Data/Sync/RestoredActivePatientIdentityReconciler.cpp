/*
 * Finds pairs of patient rows that stand for the same person and folds one into the other.
 * reconcile lists pairs with equal name and creation time, mergePlan reads both patients and their
 * visits and refuses the pair unless they share an identical visit and no personal field
 * conflicts, and apply carries the plan out. All refusals happen in mergePlan before anything is
 * written, so a rejected pair stays untouched. In apply the order matters: references leave the
 * alias's visits and the alias itself before those rows are deleted, and the visit summary is
 * derived only after the visits have settled.
 */
#include "Sync/RestoredActivePatientIdentityReconciler.h"

#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <deque>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace mivra::RestoredActivePatientIdentityReconciler {

namespace {

using Value = DatabaseValue;

// A stored date kept as it lies in the row, with the instant it stands for when readable.
struct StoredDate {
    Value raw;
    std::optional<QDateTime> instant;

    bool isNull() const { return std::holds_alternative<std::monostate>(raw); }

    // Equal instants are the same date; a value that cannot be read only equals the same value.
    QString key() const
    {
        // The prefixes keep the kinds apart: an unreadable text "1000" gives "r:1000" and cannot
        // match the instant 1000 ms, which gives "t:1000".
        if (instant)
            return QStringLiteral("t:%1").arg(instant->toMSecsSinceEpoch());
        if (const auto *text = std::get_if<QString>(&raw))
            return QStringLiteral("r:") + *text;
        return QStringLiteral("n:");
    }
};

StoredDate readStoredDate(const SQLite::Column &column)
{
    return {Sql::readValue(column), DatabaseDate::fromColumn(column)};
}

// Orders by instant; unreadable dates sort before every readable one.
bool isLater(const StoredDate &a, const StoredDate &b)
{
    // The comparison is strict: equal instants, or two unreadable dates, are not later in either
    // direction. latestVisit relies on this to keep the first of equals.
    if (!a.instant)
        return false;
    if (!b.instant)
        return true;
    return *a.instant > *b.instant;
}

// Texts compare as the same string when canonically equivalent.
QString canonical(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// The personal fields merged from the alias, in merge order; birthDate sits third.
const char *const mergedTextColumns[] = {
    "contactIdentifier", "memberId", "sex", "identificationNumber", "socialSecurityNumber",
    "phone", "mobile", "email", "address", "neighborhood", "city",
};

// `texts` is keyed by column name and holds an entry for each merged column once loadPatient has
// run, with nothing standing for NULL. The summary fields keep their defaults until
// refreshVisitSummary fills them.
struct PatientRow {
    QString id;
    std::map<QString, std::optional<QString>> texts;
    StoredDate birthDate;
    QString insuranceDefaultsJSON;
    // Derived from the visits when a merge is applied.
    qint64 visitCount = 0;
    Value lastVisitDate;
    std::optional<QString> mostRecentVisitType;
    std::optional<QString> mostRecentInsurer;
};

struct VisitRow {
    QString id;
    StoredDate date;
    QString notes;
    StoredDate createdAt;
    QString visitType;
    std::optional<QString> insurer;
    StoredDate updatedAt;
};

using VisitFingerprint = std::tuple<QString, QString, QString, QString, std::optional<QString>>;

// `survivor` already carries the merged personal fields, while both visit lists are as read from
// the database. apply points into these vectors, so the plan must outlive that call and stay
// unchanged during it.
struct PatientMerge {
    PatientRow survivor;
    PatientRow alias;
    std::vector<VisitRow> survivorVisits;
    std::vector<VisitRow> aliasVisits;
};

// On a conflict `value` is empty. Without one, an empty text value means both sides were blank,
// whereas a date merge sets `value` even when both dates are NULL.
template<typename T>
struct OptionalMerge {
    bool conflict = false;
    std::optional<T> value;
};

// Trimming only decides whether there is anything in the text; a value that passes is returned
// with its spaces intact.
std::optional<QString> nonBlank(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    return value;
}

// Columns are fetched by name, and SQLiteCpp throws when the result has no such column, so each
// column read here has to exist in the table.
std::optional<PatientRow> loadPatient(SQLite::Database &db, const QString &id)
{
    SQLite::Statement query(db, "SELECT * FROM patientRecord WHERE id = ?");
    Sql::bindAll(query, {id});
    if (!query.executeStep())
        return std::nullopt;
    PatientRow patient;
    patient.id = Sql::text(query.getColumn("id"));
    for (const char *column : mergedTextColumns)
        patient.texts[QLatin1String(column)] = Sql::optionalText(query.getColumn(column));
    patient.birthDate = readStoredDate(query.getColumn("birthDate"));
    patient.insuranceDefaultsJSON = Sql::text(query.getColumn("insuranceDefaultsJSON"));
    return patient;
}

// The order by id is part of the contract: it settles ties in latestVisit and makes the pairing of
// duplicates in apply repeatable.
std::vector<VisitRow> visitsOfPatient(SQLite::Database &db, const QString &patientId)
{
    SQLite::Statement query(db, "SELECT * FROM visitRecord WHERE patientId = ? ORDER BY id");
    Sql::bindAll(query, {patientId});
    std::vector<VisitRow> visits;
    while (query.executeStep()) {
        VisitRow visit;
        visit.id = Sql::text(query.getColumn("id"));
        visit.date = readStoredDate(query.getColumn("date"));
        visit.notes = Sql::text(query.getColumn("notes"));
        visit.createdAt = readStoredDate(query.getColumn("createdAt"));
        visit.visitType = Sql::text(query.getColumn("visitType"));
        visit.insurer = Sql::optionalText(query.getColumn("insurer"));
        visit.updatedAt = readStoredDate(query.getColumn("updatedAt"));
        visits.push_back(std::move(visit));
    }
    return visits;
}

// Two visits count as the same when date, notes, creation time, type and insurer agree. The id and
// updatedAt are left out because copies of one visit may differ in them, and a blank insurer
// equals a missing one.
VisitFingerprint fingerprint(const VisitRow &visit)
{
    std::optional<QString> insurer = nonBlank(visit.insurer);
    if (insurer)
        insurer = canonical(*insurer);
    return {visit.date.key(), canonical(visit.notes), visit.createdAt.key(), canonical(visit.visitType), insurer};
}

// A blank side yields to the other: "  " and "555" give "555". Two filled texts must be
// canonically equal, and the survivor's spelling is kept; "555" and "555 " conflict, since spaces
// are not trimmed for the comparison.
OptionalMerge<QString> mergeOptionalText(const std::optional<QString> &survivor, const std::optional<QString> &alias)
{
    const std::optional<QString> mine = nonBlank(survivor);
    const std::optional<QString> theirs = nonBlank(alias);
    if (!mine)
        return {false, theirs};
    if (!theirs || canonical(*mine) == canonical(*theirs))
        return {false, mine};
    return {true, std::nullopt};
}

// Only NULL yields to the other side. A date that cannot be read still counts as a value, so it
// conflicts with a readable one instead of being replaced by it.
OptionalMerge<StoredDate> mergeOptionalDate(const StoredDate &survivor, const StoredDate &alias)
{
    if (survivor.isNull())
        return {false, alias};
    if (alias.isNull() || survivor.key() == alias.key())
        return {false, survivor};
    return {true, std::nullopt};
}

// Accepts only a JSON object whose values are all strings. An empty text is not valid JSON and
// gives nothing, whereas "{}" gives an empty map.
std::optional<QJsonObject> textMap(const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    return object;
}

// Unites two insurance-default maps; the same insurer with two different values is a conflict.
std::optional<QString> mergeInsuranceDefaults(const QString &survivor, const QString &alias)
{
    // Equal texts are taken as they are, without parsing, so two rows holding the same unparsable
    // text do not block the merge.
    if (survivor == alias)
        return survivor;
    std::optional<QJsonObject> merged = textMap(survivor);
    const std::optional<QJsonObject> theirs = textMap(alias);
    if (!merged || !theirs)
        return std::nullopt;
    for (auto it = theirs->begin(); it != theirs->end(); ++it) {
        const auto existing = merged->constFind(it.key());
        // As values: Qt's comparison of two references is ambiguous in C++20 (clang refuses it).
        if (existing != merged->constEnd() && QJsonValue(existing.value()) != QJsonValue(it.value()))
            return std::nullopt;
        // Example: {"A":"1"} and {"B":"2"} unite to {"A":"1","B":"2"}, while {"A":"1"} and
        // {"A":"2"} have already returned nothing above.
        merged->insert(it.key(), it.value());
    }
    // QJsonObject keeps its keys sorted, so the compact text has them in order.
    return QString::fromUtf8(QJsonDocument(*merged).toJson(QJsonDocument::Compact));
}

// Changes `survivor` field by field, so after a false return it may be half merged and must be
// thrown away, as mergePlan does with its plan.
bool mergeFields(PatientRow &survivor, const PatientRow &alias)
{
    int position = 0;
    for (const char *name : mergedTextColumns) {
        const QString column = QLatin1String(name);
        // Position 2 is reached once, just before "sex", which places the date after "memberId".
        // Adding or reordering columns in the list shifts this place but does not lose the date.
        if (position == 2) {
            const auto birthDate = mergeOptionalDate(survivor.birthDate, alias.birthDate);
            if (birthDate.conflict)
                return false;
            survivor.birthDate = *birthDate.value;
        }
        const auto merged = mergeOptionalText(survivor.texts[column], alias.texts.at(column));
        if (merged.conflict)
            return false;
        survivor.texts[column] = merged.value;
        ++position;
    }
    const auto defaults = mergeInsuranceDefaults(survivor.insuranceDefaultsJSON, alias.insuranceDefaultsJSON);
    if (!defaults)
        return false;
    survivor.insuranceDefaultsJSON = *defaults;
    return true;
}

// Only reads the database. It returns nothing when either patient is gone, when no visit is
// shared, or when a personal field conflicts.
std::optional<PatientMerge> mergePlan(const QString &firstID, const QString &secondID, SQLite::Database &db)
{
    std::optional<PatientRow> first = loadPatient(db, firstID);
    if (!first)
        return std::nullopt;
    std::optional<PatientRow> second = loadPatient(db, secondID);
    if (!second)
        return std::nullopt;
    std::vector<VisitRow> firstVisits = visitsOfPatient(db, first->id);
    std::vector<VisitRow> secondVisits = visitsOfPatient(db, second->id);

    // Only the presence of a fingerprint matters here; apply does its own pairing by number of
    // copies.
    std::map<VisitFingerprint, int> firstFingerprints;
    for (const VisitRow &visit : firstVisits)
        ++firstFingerprints[fingerprint(visit)];
    bool sharesVisit = false;
    for (const VisitRow &visit : secondVisits) {
        if (firstFingerprints.count(fingerprint(visit))) {
            sharesVisit = true;
            break;
        }
    }
    // Equal name and creation time alone are not taken as proof of one person; at least one
    // identical visit is required as well.
    if (!sharesVisit)
        return std::nullopt;

    // The patient with more visits survives, so fewer rows have to move: with 3 and 5 visits the
    // second one stays. With equal numbers the smaller id stays, which makes the choice
    // independent of the order of the arguments.
    const bool secondSurvives = secondVisits.size() > firstVisits.size()
        || (secondVisits.size() == firstVisits.size() && second->id < first->id);
    PatientMerge plan;
    if (secondSurvives) {
        // The visit lists are moved out, so firstVisits and secondVisits must not be read after
        // this point.
        plan = {*second, *first, std::move(secondVisits), std::move(firstVisits)};
    } else {
        plan = {*first, *second, std::move(firstVisits), std::move(secondVisits)};
    }
    if (!mergeFields(plan.survivor, plan.alias))
        return std::nullopt;
    return plan;
}

// Points everything attached to visit `from` at visit `to`. Each optional table or column is
// checked first, so a database that lacks one is handled by skipping that update.
void moveVisitReferences(const QString &from, const QString &to, const QString &patientId, SQLite::Database &db)
{
    if (Sql::tableExists(db, QStringLiteral("visit_attachments"))) {
        // The attachment names its patient as well, so both columns are set together and its visit
        // and patient stay in agreement.
        Sql::execute(db, QStringLiteral("UPDATE visit_attachments SET visitId = ?, patientId = ? WHERE visitId = ?"),
                            {to, patientId, from});
    }
    if (Sql::tableExists(db, QStringLiteral("insurance_invoices"))) {
        Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET linkedVisitId = ? WHERE linkedVisitId = ?"),
                            {to, from});
    }
    if (Sql::tableExists(db, QStringLiteral("action_items"))) {
        Sql::execute(db, QStringLiteral("UPDATE action_items SET visitId = ? WHERE visitId = ?"), {to, from});
        // targetId can refer to other kinds of rows, so the type is part of the condition; without
        // it an equal id of another kind would be redirected too.
        Sql::execute(db,
                            QStringLiteral("UPDATE action_items SET targetId = ? WHERE targetType = 'visit' AND targetId = ?"),
                            {to, from});
    }
    if (Sql::tableExists(db, QStringLiteral("recordings"))) {
        Sql::execute(db,
                            QStringLiteral("UPDATE recordings SET targetId = ? WHERE targetType = 'visit' AND targetId = ?"),
                            {to, from});
    }
    if (Sql::tableExists(db, QStringLiteral("visit_revisions"))) {
        Sql::execute(db, QStringLiteral("UPDATE visit_revisions SET visitId = ? WHERE visitId = ?"), {to, from});
    }
    if (Sql::hasColumn(db, QStringLiteral("clinicalTimeline"), QStringLiteral("visitId"))) {
        Sql::execute(db, QStringLiteral("UPDATE clinicalTimeline SET visitId = ? WHERE visitId = ?"), {to, from});
    }
}

// Covers rows that name the patient directly, including those tied to no visit, such as documents.
// It has to run before the alias row is deleted. A new table that refers to patients needs an
// entry in this list.
void reassignPatientReferences(const QString &from, const QString &to, SQLite::Database &db)
{
    static const std::pair<const char *, const char *> patientReferenceColumns[] = {
        {"visitRecord", "patientId"},        {"visit_attachments", "patientId"},
        {"insurance_invoices", "linkedPatientId"}, {"action_items", "patientId"},
        {"recordings", "patientId"},         {"clinicalTimeline", "patientId"},
        {"patient_documents", "patientId"},  {"visitTemplateData", "patientId"},
        {"focus_events", "patientId"},
    };
    for (const auto &[table, column] : patientReferenceColumns) {
        const QString tableName = QLatin1String(table);
        const QString columnName = QLatin1String(column);
        if (!Sql::tableExists(db, tableName) || !Sql::hasColumn(db, tableName, columnName))
            continue;
        // SQL parameters can stand for values but not for identifiers, so the table and column
        // names are put into the text; they come only from the constant list above.
        Sql::execute(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(tableName, columnName), {to, from});
    }
}

// Latest by date; among equal dates the smaller id (the list is ordered by id).
const VisitRow *latestVisit(const std::vector<VisitRow> &visits, bool insuredOnly)
{
    const VisitRow *latest = nullptr;
    for (const VisitRow &visit : visits) {
        if (insuredOnly && !nonBlank(visit.insurer))
            continue;
        // The first visit is taken whatever its date, and any readable date then beats an
        // unreadable one. An unreadable date therefore wins only when no visit considered has a
        // readable one.
        if (!latest || isLater(visit.date, latest->date))
            latest = &visit;
    }
    return latest;
}

// Reads the visits from the database rather than from the plan, so it must follow the moves and
// deletions. With 3 survivor visits and 2 alias visits, one of them a duplicate, it counts 4.
void refreshVisitSummary(PatientRow &patient, SQLite::Database &db)
{
    const std::vector<VisitRow> visits = visitsOfPatient(db, patient.id);
    const VisitRow *latest = latestVisit(visits, false);
    const VisitRow *latestInsured = latestVisit(visits, true);
    patient.visitCount = static_cast<qint64>(visits.size());
    // The raw value is carried over, so the summary holds the date exactly as the visit row stores
    // it; without visits it becomes NULL.
    patient.lastVisitDate = latest ? latest->date.raw : Value();
    patient.mostRecentVisitType = latest ? std::optional<QString>(latest->visitType) : std::nullopt;
    patient.mostRecentInsurer = latestInsured ? latestInsured->insurer : std::nullopt;
}

Value optionalValue(const std::optional<QString> &text)
{
    return text ? Value(*text) : Value();
}

// Writes the merged fields and the summary in a single UPDATE. Clearing is written too: a field
// with no value is set to NULL rather than left as it was.
void writeBack(const PatientRow &patient, SQLite::Database &db)
{
    std::vector<std::pair<QString, Value>> assignments;
    for (const char *column : mergedTextColumns)
        assignments.emplace_back(QLatin1String(column), optionalValue(patient.texts.at(QLatin1String(column))));
    assignments.emplace_back(QStringLiteral("birthDate"), patient.birthDate.raw);
    assignments.emplace_back(QStringLiteral("insuranceDefaultsJSON"), patient.insuranceDefaultsJSON);
    assignments.emplace_back(QStringLiteral("visitCount"), patient.visitCount);
    assignments.emplace_back(QStringLiteral("lastVisitDate"), patient.lastVisitDate);
    assignments.emplace_back(QStringLiteral("mostRecentVisitType"), optionalValue(patient.mostRecentVisitType));
    assignments.emplace_back(QStringLiteral("mostRecentInsurer"), optionalValue(patient.mostRecentInsurer));
    assignments.emplace_back(QStringLiteral("updatedAt"), DatabaseDate::toText(QDateTime::currentDateTimeUtc()));

    const QStringList existing = Sql::columnNames(db, QStringLiteral("patientRecord"));
    QStringList setters;
    std::vector<Value> arguments;
    for (const auto &[column, value] : assignments) {
        // Columns the table does not have are dropped together with their values, which keeps
        // setters and arguments in step.
        if (!existing.contains(column))
            continue;
        setters.append(column + QStringLiteral(" = ?"));
        arguments.push_back(value);
    }
    // The id belongs to the last placeholder, the one in the WHERE clause, so it must be appended
    // after all the column values.
    arguments.emplace_back(patient.id);
    const int changed = Sql::execute(
        db, QStringLiteral("UPDATE patientRecord SET %1 WHERE id = ?").arg(setters.join(QStringLiteral(", "))), arguments);
    // No changed row means the survivor does not exist; throwing here stops the merge before the
    // alias is deleted.
    if (changed == 0) {
        throw SQLite::Exception("Record not found: patientRecord " + patient.id.toStdString(), SQLITE_NOTFOUND);
    }
}

Result apply(const PatientMerge &plan, SQLite::Database &db)
{
    const QString survivorID = plan.survivor.id;
    const QString aliasId = plan.alias.id;

    // Each fingerprint holds a queue of the survivor's visits, because a patient may have several
    // identical ones. The pointers refer to the plan's own vector.
    std::map<VisitFingerprint, std::deque<const VisitRow *>> survivorGroups;
    for (const VisitRow &visit : plan.survivorVisits)
        survivorGroups[fingerprint(visit)].push_back(&visit);

    std::vector<std::pair<const VisitRow *, const VisitRow *>> duplicates;
    std::vector<QString> moves;
    for (const VisitRow &visit : plan.aliasVisits) {
        auto group = survivorGroups.find(fingerprint(visit));
        if (group != survivorGroups.end() && !group->second.empty()) {
            // Each survivor visit is used up by one alias visit. With one copy on the survivor and
            // two on the alias, the first alias copy is a duplicate and the second is moved, so
            // the larger number of copies is preserved.
            duplicates.emplace_back(&visit, group->second.front());
            group->second.pop_front();
        } else {
            moves.push_back(visit.id);
        }
    }

    for (const auto &[aliasVisit, twin] : duplicates) {
        // The twin stays and takes over the later of the two modification times, so the merged
        // visit does not look older than its newest copy.
        if (isLater(aliasVisit->updatedAt, twin->updatedAt)) {
            Sql::execute(db, QStringLiteral("UPDATE visitRecord SET updatedAt = ? WHERE id = ?"),
                                {aliasVisit->updatedAt.raw, twin->id});
        }
        // References must name the twin before the alias's copy is deleted, or they would be left
        // pointing at a visit that no longer exists.
        moveVisitReferences(aliasVisit->id, twin->id, survivorID, db);
        Sql::execute(db, QStringLiteral("DELETE FROM visitRecord WHERE id = ?"), {aliasVisit->id});
    }
    for (const QString &visitId : moves)
        Sql::execute(db, QStringLiteral("UPDATE visitRecord SET patientId = ? WHERE id = ?"), {survivorID, visitId});

    reassignPatientReferences(aliasId, survivorID, db);

    // The plan is constant, so the summary is filled in on a copy that already holds the merged
    // personal fields.
    PatientRow survivor = plan.survivor;
    refreshVisitSummary(survivor, db);
    writeBack(survivor, db);

    if (Sql::execute(db, QStringLiteral("DELETE FROM patientRecord WHERE id = ?"), {aliasId}) != 1)
        return {};
    return {1, static_cast<int>(duplicates.size()), static_cast<int>(moves.size())};
}

} // namespace

Result reconcile(SQLite::Database &db)
{
    // Exactly two patients with visits must share a name and creation time. Three such rows with
    // 3, 1 and 0 visits give one pair, since the empty one is not counted; with 3, 1 and 2 visits
    // the group is left alone as ambiguous. Requiring second.id > first.id lists a pair once, and
    // blank names are excluded.
    static const char *const candidateQuery =
        "WITH patient_stats AS (\n"
        "    SELECT\n"
        "        patient.id,\n"
        "        patient.name,\n"
        "        patient.createdAt,\n"
        "        COUNT(visit.id) AS visitCount\n"
        "    FROM patientRecord AS patient\n"
        "    LEFT JOIN visitRecord AS visit ON visit.patientId = patient.id\n"
        "    GROUP BY patient.id\n"
        "),\n"
        "eligible_fingerprints AS (\n"
        "    SELECT name, createdAt\n"
        "    FROM patient_stats\n"
        "    GROUP BY name, createdAt\n"
        "    HAVING SUM(CASE WHEN visitCount > 0 THEN 1 ELSE 0 END) = 2\n"
        ")\n"
        "SELECT first.id AS firstID, second.id AS secondID\n"
        "FROM patient_stats AS first\n"
        "JOIN patient_stats AS second\n"
        "    ON second.name = first.name\n"
        "    AND second.createdAt = first.createdAt\n"
        "    AND second.id > first.id\n"
        "JOIN eligible_fingerprints AS fingerprint\n"
        "    ON fingerprint.name = first.name\n"
        "    AND fingerprint.createdAt = first.createdAt\n"
        "WHERE first.visitCount > 0\n"
        "    AND second.visitCount > 0\n"
        "    AND trim(first.name) != ''\n"
        "ORDER BY first.name, first.createdAt, first.id, second.id";

    // The whole list is read and the statement closed before the first merge, so the writes do not
    // disturb a query still running over the same tables.
    std::vector<std::pair<QString, QString>> candidates;
    {
        SQLite::Statement query(db, candidateQuery);
        while (query.executeStep()) {
            candidates.emplace_back(Sql::text(query.getColumn("firstID")),
                                    Sql::text(query.getColumn("secondID")));
        }
    }

    Result total;
    // A group yields at most one pair, so no patient appears in two candidates and one merge
    // cannot remove a row that a later pair needs.
    for (const auto &[firstID, secondID] : candidates) {
        const std::optional<PatientMerge> plan = mergePlan(firstID, secondID, db);
        if (!plan)
            continue;
        const Result pair = apply(*plan, db);
        total.patientsMerged += pair.patientsMerged;
        total.duplicateVisitsRemoved += pair.duplicateVisitsRemoved;
        total.visitsMoved += pair.visitsMoved;
    }
    return total;
}

} // namespace mivra::RestoredActivePatientIdentityReconciler
