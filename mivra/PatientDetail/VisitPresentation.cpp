/*
 * Turns a patient, a visit and its claim status into short texts for the screen, as free functions
 * that hold no state. Optional parts are added only when present and joined with one shared
 * separator, and a missing value that a text depends on gives an empty string. Fixed words go
 * through QCoreApplication::translate under the context "VisitPresentation", while clock times are
 * converted to local time and written in the default locale's short format.
 */
#include "PatientDetail/VisitPresentation.h"

#include "InvoiceReading/PatientClaimHistory.h"
#include "Infrastructure/AppCurrency.h"
#include "UIKit/DateText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextBoundaryFinder>

namespace mivra::VisitPresentation {
namespace {

QString firstCharacter(const QString &word)
{
    // Cuts at a grapheme boundary, so "e" followed by a combining accent stays one character.
    // toNextBoundary() gives -1 when there is no further boundary, and then the whole word is
    // taken.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : word.size());
}

const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

QString initials(const QString &name)
{
    // Empty parts are skipped, so " ana  gil ruiz" gives "AG" and an empty name gives "".
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        letters += firstCharacter(words.at(i));
    return letters.toUpper();
}

QString ageChip(const Patient &patient, const QDateTime &now)
{
    QStringList parts;
    if (patient.sex && !patient.sex->isEmpty())
        parts.append(*patient.sex);
    // The age is passed as the count for %n, which also picks the singular or plural form of the
    // translation.
    if (const std::optional<qint64> age = patient.age(now))
        //: Patient age chip
        parts.append(QCoreApplication::translate("VisitPresentation", "%n year(s)", nullptr, int(*age)));
    return parts.join(separator);
}

QString identityChip(const Patient &patient)
{
    if (!patient.identificationNumber || patient.identificationNumber->isEmpty())
        return QString();
    //: Patient header cédula chip
    return QCoreApplication::translate("VisitPresentation", "ID %1").arg(*patient.identificationNumber);
}

QString cardTitle(VisitType type, std::optional<int> number)
{
    if (!number)
        return localizedName(type);
    //: Visit number in timeline
    return localizedName(type) + separator + QCoreApplication::translate("VisitPresentation", "Visit #%1").arg(*number);
}

QString cardDate(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    // The language's order of day and month, without the year.
    const bool monthFirst = locale.dateFormat(QLocale::ShortFormat).indexOf(QLatin1Char('M'))
        < locale.dateFormat(QLocale::ShortFormat).indexOf(QLatin1Char('d'));
    // A short format such as "M/d/yy" has M before d and gives "Mar 4"; "dd/MM/yy" gives "4 Mar".
    const QString day = locale.toString(local.date(), monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
    return day + QStringLiteral(", ") + locale.toString(local.time(), QLocale::ShortFormat);
}

QString railDate(const Visit &visit, bool isOpen)
{
    const QString day = DateText::medium(visit.date, false);
    if (isOpen && !visit.hasNotes())
        //: Draft visit indicator
        return day + separator + QCoreApplication::translate("VisitPresentation", "draft");
    return day + separator + QLocale().toString(visit.date.toLocalTime().time(), QLocale::ShortFormat);
}

QString claimAmount(const VisitClaimStatus &status)
{
    // The amount decides for the whole text: without it the insurer and the submission state are
    // left out too.
    if (!status.amount)
        return QString();
    QString text = AppCurrency::format(*status.amount, 0);
    if (status.insurer && !status.insurer->isEmpty())
        text += separator + *status.insurer;
    // Sent, paid or rejected, named as the claims list and the visit's files name it.
    if (status.submission)
        text += separator + claimLifecycleLabel(status.submission);
    return text;
}

QString editorTitle(const Visit &visit)
{
    if (visit.hasNotes())
        return localizedName(visit.visitType);
    //: New visit editor title
    return QCoreApplication::translate("VisitPresentation", "New visit");
}

bool canRename(const QString &currentName, const QString &draft)
{
    // The draft is trimmed before the comparison, so "Ana " against the current name "Ana" counts
    // as unchanged and cannot be saved.
    const QString trimmed = draft.trimmed();
    return !trimmed.isEmpty() && trimmed != currentName;
}

} // namespace mivra::VisitPresentation
