#pragma once

#include "Domain/EnumText.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>

namespace mivra {

// Maps keyed by a stored-text enumeration code as JSON objects whose member names are the
// stored texts (an insurer's codes, a price list by visit type).

template <typename E, typename V, typename Encode>
QJsonObject encodeEnumKeyed(const QMap<E, V> &map, Encode encodeValue)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(toText(it.key()), encodeValue(it.value()));
    return object;
}

// Throws DecodingError for a member name that is no stored text of E, and lets decodeValue
// throw for a value it cannot read.
template <typename E, typename V, typename Decode>
QMap<E, V> decodeEnumKeyed(const QJsonObject &object, Decode decodeValue)
{
    QMap<E, V> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(decodeText<E>(it.key()), decodeValue(it.value()));
    return map;
}

} // namespace mivra
