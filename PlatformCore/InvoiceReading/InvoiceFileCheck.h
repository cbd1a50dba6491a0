#pragma once

#include <QString>

#include <optional>

namespace mivra {

// Whether a file the doctor adds as an invoice holds something to read: a picture that decodes or
// a PDF that opens with at least one page. An empty or broken file would otherwise wait in the
// queue, go to the reading account, and show in review as if it were still on its way. Reads and
// decodes the whole file: call it off the GUI thread.
namespace InvoiceFileCheck {

// Why the file cannot be an invoice, for the doctor and naming the file; nothing when it can.
std::optional<QString> refusal(const QString &path);

} // namespace InvoiceFileCheck

} // namespace mivra
