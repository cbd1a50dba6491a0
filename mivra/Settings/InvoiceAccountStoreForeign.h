#pragma once

#include "AITools/InvoiceAccountStore.h"

#include <QtQml/qqml.h>

namespace mivra {

// The AI account store (a model of the invoice-reading layer) as the QML type the account cards
// are typed with.
struct InvoiceAccountStoreForeign {
    Q_GADGET
    QML_FOREIGN(mivra::InvoiceAccountStore)
    QML_NAMED_ELEMENT(InvoiceAccountStore)
    QML_UNCREATABLE("made by the settings screens")
};

} // namespace mivra
