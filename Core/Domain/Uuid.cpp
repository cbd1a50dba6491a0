#include "Domain/Uuid.h"

namespace mivra::Uuid {

QString toDatabaseText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString toUpperText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> fromText(const QString &text)
{
    // QUuid also accepts braces; identifiers are stored without them, so anything else is foreign.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // QUuid answers the nil id for text it cannot read; the nil id written out is still an id.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace mivra::Uuid
