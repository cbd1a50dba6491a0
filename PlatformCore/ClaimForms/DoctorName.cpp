/*
 * Splits a display name into title, first and last name, and joins such parts again. Both
 * directions trim with the same blank rule, so a line break at either end survives the trip.
 */
#include "ClaimForms/DoctorName.h"

namespace mivra::DoctorName {

namespace {

// Spaces and tabs only: line breaks stay part of the name.
bool isBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // For a text of blanks only, start reaches end here, the second loop does not run and the
    // result is empty.
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

const QStringList &titles()
{
    static const QStringList list{QStringLiteral("Dra."), QStringLiteral("Dr.")};
    return list;
}

QString defaultTitle()
{
    return QStringLiteral("Dr.");
}

// "dra. Ana Gómez Ruiz" gives "Dra.", "Ana" and "Gómez Ruiz"; "Ana" alone gives "Dr.", "Ana" and
// an empty last name. With two spaces after "Ana", the last name keeps the second one, which
// compose trims.
Parts parse(const QString &displayName)
{
    const QString trimmed = trimmedBlanks(displayName);
    const QString lower = trimmed.toLower();
    Parts parts{defaultTitle(), {}, {}};
    QString rest = trimmed;
    for (const QString &title : titles()) {
        if (lower.startsWith(title.toLower())) {
            parts.title = title;
            rest = trimmedBlanks(trimmed.mid(title.size()));
            break;
        }
    }
    // Leading spaces are gone, so the first space found ends the first name.
    const qsizetype space = rest.indexOf(u' ');
    if (space < 0) {
        parts.firstName = rest;
    } else {
        parts.firstName = rest.left(space);
        parts.lastName = rest.mid(space + 1);
    }
    return parts;
}

QString compose(const QString &title, const QString &firstName, const QString &lastName)
{
    QStringList pieces;
    for (const QString &part : {title, firstName, lastName}) {
        const QString trimmed = trimmedBlanks(part);
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces.join(u' ');
}

} // namespace mivra::DoctorName
