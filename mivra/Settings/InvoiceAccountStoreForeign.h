#pragma once

#include "AITools/InvoiceAccountStore.h"

#include <QtQml/qqml.h>

namespace mivra {

// The AI account store (a model of the invoice-reading layer) as a QML type: the account cards
// are typed with it, and a screen without a factory of its own (the first-run wizard) makes one
// over the real tools with `InvoiceAccountStore {}`.
struct InvoiceAccountStoreForeign {
    Q_GADGET
    QML_FOREIGN(mivra::InvoiceAccountStore)
    QML_NAMED_ELEMENT(InvoiceAccountStore)
};

} // namespace mivra
