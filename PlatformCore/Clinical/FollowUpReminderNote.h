#pragma once

#include <QString>

#include <optional>

namespace mivra {

// The length limit of a reminder's note, shared by the reminder provider and the screens.
namespace FollowUpReminderNote {

inline constexpr qsizetype maxLength = 128; // user-perceived characters

// The first 128 characters; nothing trimmed, no ellipsis.
QString truncated(const QString &text);
// Nothing for an absent or empty note.
std::optional<QString> truncatedOrNil(const std::optional<QString> &text);

} // namespace FollowUpReminderNote
} // namespace mivra
