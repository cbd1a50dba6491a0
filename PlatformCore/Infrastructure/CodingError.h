#pragma once

#include "Domain/TracedError.h"

#include <QList>

#include <optional>

namespace mivra {

// A failure to decode or encode structured data (JSON and the like), located by its coding path.
// Describes itself as "DecodingError.keyNotFound(visitId) at items[0]"; the offending value and
// any message text are never kept.
class CodingError : public TracedError
{
public:
    enum class Direction { decoding, encoding };
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted, invalidValue, other };

    // One step of a coding path: an object member by name or an array element by index.
    struct Key {
        QString name;
        std::optional<qint64> index;

        static Key member(const QString &name) { return Key{name, std::nullopt}; }
        static Key element(qint64 index) { return Key{QString::number(index), index}; }
    };

    // `missingKey` names the absent member of a keyNotFound failure.
    CodingError(Direction direction, Kind kind, QList<Key> codingPath, const QString &missingKey = {},
                std::exception_ptr underlying = {});

    Direction direction() const { return m_direction; }
    Kind kind() const { return m_kind; }
    const QList<Key> &codingPath() const { return m_codingPath; }

    // "items[0].name"; "<root>" for an empty path.
    static QString pathText(const QList<Key> &codingPath);

private:
    Direction m_direction;
    Kind m_kind;
    QList<Key> m_codingPath;
};

} // namespace mivra
