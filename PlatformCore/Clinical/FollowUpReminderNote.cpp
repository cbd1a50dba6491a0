/*
 * Limits a reminder's note by grapheme clusters, so the cut cannot separate a letter from its
 * combining accent or split an emoji sequence.
 */
#include "Clinical/FollowUpReminderNote.h"

#include <QTextBoundaryFinder>

namespace mivra::FollowUpReminderNote {

QString truncated(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        // The position is a UTF-16 index, so the kept text may hold more than 128 code units.
        if (++characters == maxLength)
            return text.left(finder.position());
    }
    return text;
}

std::optional<QString> truncatedOrNil(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return truncated(*text);
}

} // namespace mivra::FollowUpReminderNote
