/*
 * Turns a failure's direction, kind and path into one line of text, which the constructor hands to
 * the base class. The path is rendered first, then the direction picks the prefix and which kinds
 * get a name. The missing key survives only inside that text, while direction, kind and path are
 * also stored.
 */
#include "Infrastructure/CodingError.h"

#include <utility>

namespace mivra {

namespace {

QString decodingSummary(CodingError::Kind kind, const QString &path, const QString &missingKey)
{
    switch (kind) {
    case CodingError::Kind::typeMismatch: return QStringLiteral("typeMismatch at ") + path;
    case CodingError::Kind::valueNotFound: return QStringLiteral("valueNotFound at ") + path;
    case CodingError::Kind::keyNotFound: return QStringLiteral("keyNotFound(%1) at %2").arg(missingKey, path);
    case CodingError::Kind::dataCorrupted: return QStringLiteral("dataCorrupted at ") + path;
    case CodingError::Kind::invalidValue:
    case CodingError::Kind::other: break;
    }
    return QStringLiteral("unknown");
}

QString describe(CodingError::Direction direction, CodingError::Kind kind, const QList<CodingError::Key> &path,
                 const QString &missingKey)
{
    const QString pathText = CodingError::pathText(path);
    if (direction == CodingError::Direction::decoding)
        return QStringLiteral("DecodingError.") + decodingSummary(kind, pathText, missingKey);
    // For encoding only invalidValue has its own text; keyNotFound with this direction gives
    // "EncodingError.unknown", without path or key.
    if (kind == CodingError::Kind::invalidValue)
        return QStringLiteral("EncodingError.invalidValue at ") + pathText;
    return QStringLiteral("EncodingError.unknown");
}

} // namespace

QString CodingError::pathText(const QList<Key> &codingPath)
{
    QString text;
    for (const Key &key : codingPath) {
        // The index decides, because an element key also carries its number as a name. Keys items,
        // 0, name give "items[0].name".
        if (key.index) {
            text += QStringLiteral("[%1]").arg(*key.index);
        } else {
            if (!text.isEmpty())
                text += u'.';
            text += key.name;
        }
    }
    return text.isEmpty() ? QStringLiteral("<root>") : text;
}

// The base is initialized first, so describe() reads codingPath before it is moved into
// m_codingPath.
CodingError::CodingError(Direction direction, Kind kind, QList<Key> codingPath, const QString &missingKey,
                         std::exception_ptr underlying)
    : TracedError(describe(direction, kind, codingPath, missingKey), std::move(underlying))
    , m_direction(direction)
    , m_kind(kind)
    , m_codingPath(std::move(codingPath))
{
}

} // namespace mivra
