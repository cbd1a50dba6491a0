/*
 * Builds the two short strings of a patient row, the initials and the caption, from the name, the
 * visit facts and the calendar and locale passed in.
 */
#include "Home/PatientRowText.h"

#include "Home/RecencyText.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace mivra::PatientRowText {

QString initials(const QString &name)
{
    QString letters;
    int taken = 0;
    // Skipping empty parts lets doubled or leading spaces pass: " ana  maria silva" yields "AM".
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        // An "e" with a combining accent ends at boundary 2, so both code units are taken
        // together.
        letters += word.left(end > 0 ? end : word.size());
        if (++taken == 2)
            break;
    }
    return letters.toUpper();
}

QString caption(const PatientListItem &item, const QDateTime &now, const Calendar &calendar, const QLocale &locale)
{
    QStringList parts;
    if (item.lastVisitDate)
        parts << RecencyText::shortVisitDate(*item.lastVisitDate, now, calendar, locale);
    else
        //: Caption for a patient with no recorded visits
        parts << QCoreApplication::translate("PatientListRow", "No visits yet");
    if (item.mostRecentInsurer)
        parts << displayName(*item.mostRecentInsurer);
    return parts.join(QStringLiteral(" · "));
}

} // namespace mivra::PatientRowText
