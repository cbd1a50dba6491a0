#pragma once

#include "Domain/Clock.h"

namespace mivra {

class AttachmentRepository;
class FileStorageManager;
class InsuranceInvoiceRepository;

// Turns invoices kept in the old form (visit attachments of the invoice kind, files under
// "attachments") into invoice records with the attachment's id, the file copied (still sealed)
// into "insurance-invoices" and its bytes put into the row for synchronisation; on later runs it
// repairs the invoices it made whose file or synchronised bytes are missing. Attachments and
// their files are never changed, so every run meets them again and counts them as bridged.
//
// Runs in the background at launch and after a sync catch-up; runs never overlap. Errors are
// logged by their safe description (com.mivra.platform.LegacyInsuranceInvoiceBridge) and counted.
namespace LegacyInsuranceInvoiceBridge {

// Each candidate is counted once, except a new invoice whose synchronised bytes failed, which
// counts as bridged and as failed.
struct Result {
    int candidates = 0;
    int alreadyBridged = 0;
    int bridged = 0;
    int repaired = 0;
    int waitingForFile = 0;
    int failed = 0;
    bool scanFailed = false;

    bool isComplete() const { return !scanFailed && waitingForFile == 0 && failed == 0; }
    bool operator==(const Result &) const = default;
};

Result run(const FileStorageManager &files, AttachmentRepository &attachments, InsuranceInvoiceRepository &invoices,
           const Clock &clock = {});

} // namespace LegacyInsuranceInvoiceBridge
} // namespace mivra
