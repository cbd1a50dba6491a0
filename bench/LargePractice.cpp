/*
 * Fills the patient and visit tables with invented rows, all patients first because each visit
 * then picks one of their ids. Each table has one prepared statement that is bound, run and reset
 * per row, while names, ages, gaps between visits, notes and insurers are drawn from the caller's
 * generator. The ids gathered on the way, with the first and last moment, go back to the caller,
 * who can link further rows to them. No transaction is opened here.
 */
#include "LargePractice.h"

#include "Database/DatabaseDate.h"
#include "Domain/RichText.h"
#include "Domain/Uuid.h"

#include <QStringList>
#include <QUuid>

#include <SQLiteCpp/Statement.h>

namespace mivra::bench {

namespace {

QString noteText(QRandomGenerator &random)
{
    static const QStringList sentences = {
        QStringLiteral("Paciente refiere dolor abdominal de tres días de evolución."),
        QStringLiteral("Tensión arterial 120/80, frecuencia cardiaca 72."),
        QStringLiteral("Se indica hemograma completo y examen de orina."),
        QStringLiteral("Control en dos semanas con resultados."),
        QStringLiteral("Sin alergias conocidas. Niega fiebre."),
        QStringLiteral("Ecografía sin hallazgos patológicos."),
    };
    QString text;
    // bounded() excludes its upper limit, so a note has 2 to 5 sentences. They are drawn
    // independently and may repeat.
    const int count = 2 + int(random.bounded(4));
    for (int i = 0; i < count; ++i)
        text += sentences[int(random.bounded(sentences.size()))] + QLatin1Char(' ');
    return text;
}

} // namespace

// `patients` must be at least 1 when `visits` is above 0, since each visit indexes patientIds with
// a draw below `patients`. With no visits, newestVisit equals start.
LargePractice writeLargePractice(SQLite::Database &db, QRandomGenerator &random, int patients, int visits,
                                 const QTimeZone &zone)
{
    static const QStringList first = {QStringLiteral("Ángel"), QStringLiteral("alba"), QStringLiteral("Beatriz"),
                                      QStringLiteral("Élodie"), QStringLiteral("María"), QStringLiteral("José"),
                                      QStringLiteral("Mariana"), QStringLiteral("Rafael"), QStringLiteral("Lucía"),
                                      QStringLiteral("Ramón"), QStringLiteral("Carmen"), QStringLiteral("Héctor")};
    static const QStringList last = {QStringLiteral("Martínez"), QStringLiteral("Pérez"), QStringLiteral("Núñez"),
                                     QStringLiteral("de la Cruz"), QStringLiteral("Rodríguez"), QStringLiteral("Almánzar"),
                                     QStringLiteral("Gómez"), QStringLiteral("Marte"), QStringLiteral("Peña"),
                                     QStringLiteral("Santos"), QStringLiteral("Ureña"), QStringLiteral("Castillo")};
    static const char *const types[] = {"consultation", "outpatientProcedure", "emergency"};
    static const char *const insurers[] = {"senasa", "humano", "arsPrimera", "mapfreSalud", "arsFuturo"};

    const QDateTime start(QDate(2023, 1, 2), QTime(8, 0), zone);
    LargePractice practice;
    practice.start = start;
    practice.patientIds.reserve(patients);
    practice.visitIds.reserve(visits);

    SQLite::Statement patient(db, "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount, birthDate, "
                                  "sex, mobile) VALUES (?, ?, ?, ?, 0, ?, ?, ?)");
    for (int i = 0; i < patients; ++i) {
        const std::string id = Uuid::toDatabaseText(QUuid::createUuid()).toStdString();
        practice.patientIds.push_back(id);
        // The running number keeps names distinct although there are only 144 combinations of
        // first and last name.
        const QString name = first[int(random.bounded(first.size()))] + QLatin1Char(' ')
            + last[int(random.bounded(last.size()))] + QLatin1Char(' ') + QString::number(i);
        patient.bind(1, id);
        patient.bind(2, name.toStdString());
        patient.bind(3, DatabaseDate::toText(start).toStdString());
        patient.bind(4, DatabaseDate::toText(start).toStdString());
        // The draw gives 5 to 74 years of 365 days: a draw of 30 goes back 365 * 35 = 12775 days
        // from the start.
        patient.bind(5, DatabaseDate::toText(start.addDays(-365 * (5 + int(random.bounded(70))))).toStdString());
        patient.bind(6, random.bounded(2) ? "female" : "male");
        // The remainder keeps the last part at four digits, 1000 to 9999; patient 9000 gets 1000
        // again, so numbers repeat in larger practices.
        patient.bind(7, QStringLiteral("809-555-%1").arg(1000 + i % 9000).toStdString());
        patient.exec();
        patient.reset();
    }

    SQLite::Statement visit(db, "INSERT INTO visitRecord (id, patientId, date, notes, visitType, insurer, "
                                "createdAt, updatedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Steps are zero or 1 to 16 whole minutes, never negative, so visitIds ends up in date order
    // and the last moment is the newest.
    QDateTime moment = start;
    for (int i = 0; i < visits; ++i) {
        // About 90 a day over three years; some share their minute, as walk-ins do.
        moment = moment.addSecs(random.bounded(4) == 0 ? 0 : 60 * (1 + int(random.bounded(16))));
        const std::string id = Uuid::toDatabaseText(QUuid::createUuid()).toStdString();
        practice.visitIds.push_back(id);
        const std::string date = DatabaseDate::toText(moment).toStdString();
        visit.bind(1, id);
        visit.bind(2, practice.patientIds[random.bounded(patients)]);
        visit.bind(3, date);
        visit.bind(4, RichText(noteText(random)).toStoredText().toStdString());
        visit.bind(5, types[random.bounded(3)]);
        // bind with an index alone stores NULL. It is needed because bindings survive reset():
        // without it the row would keep the previous visit's insurer.
        if (random.bounded(3) == 0)
            visit.bind(6);
        else
            visit.bind(6, insurers[random.bounded(5)]);
        visit.bind(7, date);
        visit.bind(8, date);
        visit.exec();
        visit.reset();
    }
    practice.newestVisit = moment;
    return practice;
}

} // namespace mivra::bench
