#pragma once

#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"

#include <memory>

namespace mivra {

// The application's real invoice reader: both engines' tools run by the process runner over the
// tool folder, each invoice photo cleaned up by the image normaliser first. No document numbers
// are remembered between readings yet, so none counts as a duplicate.
std::shared_ptr<AutomaticConnectedInvoiceExtractionService> makeDefaultInvoiceExtractionService();

} // namespace mivra
