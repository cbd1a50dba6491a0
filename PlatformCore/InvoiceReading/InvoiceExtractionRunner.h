#pragma once

#include "InvoiceReading/CLIRunCancellation.h"
#include "InvoiceReading/InsuranceExtraction.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceExtracting;
class InsuranceInvoiceRepository;
class PatientRepository;

// How one reading run of an invoice ended.
struct InvoiceExtractionRunResult {
    enum class Kind {
        completed, // read, or nothing to do (the invoice is gone)
        deferred,  // the account or device could not read now; the invoice is pending again
        failed,    // no reading; `message` says why
    };

    Kind kind = Kind::completed;
    std::optional<QString> message;
    // What went wrong without user data, for the log; not part of the comparison.
    QString safeDescription;
    // The reader's failure behind a failed run, when it was one; not part of the comparison.
    std::optional<InsuranceExtractionError::Case> readingFailure;

    static InvoiceExtractionRunResult completed() { return {Kind::completed, std::nullopt, {}, std::nullopt}; }
    static InvoiceExtractionRunResult deferred(std::optional<QString> message, QString safeDescription = {})
    {
        return {Kind::deferred, std::move(message), std::move(safeDescription), std::nullopt};
    }
    static InvoiceExtractionRunResult failed(QString message, QString safeDescription = {},
                                             std::optional<InsuranceExtractionError::Case> readingFailure = std::nullopt)
    {
        return {Kind::failed, std::move(message), std::move(safeDescription), readingFailure};
    }

    // What a view model shows after the run: the deferral's or failure's message, nothing on
    // completion.
    std::optional<QString> shownMessage() const { return kind == Kind::completed ? std::nullopt : message; }

    bool operator==(const InvoiceExtractionRunResult &other) const
    {
        return kind == other.kind && message == other.message;
    }
};

// One reading of one stored invoice from start to end: checks that it may be read, marks it as
// being read, hands a private decrypted copy of its file to the reader, writes what was read with
// confidence and provenance, links the patient the member number or the name identifies, decides
// whether the doctor must review it, and reports the outcome. Never throws.
//
// Readings take minutes, so every write re-reads the stored invoice in the same transaction and
// changes only the fields the reading owns (status, patient link and name, the five read fields,
// raw text, confidences and provenance): a visit link, an authorisation or a submission made
// meanwhile survives the run, and a claim submitted meanwhile is not overwritten at all, whether
// the reading succeeds or fails. A visit link goes only when the reading replaces the linked
// patient with another: the visit was the other patient's.
//
// Blocks while the tool runs: call it off the GUI thread. Two runs of one invoice are not
// excluded here (the queue keeps its own set of invoices in flight).
namespace InvoiceExtractionRunner {

InvoiceExtractionRunResult run(const QUuid &invoiceID, InsuranceInvoiceRepository &invoices,
                               PatientRepository &patients, InsuranceInvoiceExtracting &reader,
                               const FileStorageManager &files, const CLIRunCancellation &cancellation = {});

} // namespace InvoiceExtractionRunner

// Further transitions of an invoice's reading state that the screens need.
namespace InsuranceInvoiceLifecycle {

// Takes a processed, unsubmitted invoice back into review (authorisation time cleared). False,
// writing nothing, for any other invoice, a missing one or a failed read or write.
bool reopenForReview(const QUuid &invoiceID, InsuranceInvoiceRepository &invoices);

// Files again a claim that reopenForReview took back into review and whose review ended without a
// new confirmation: an unsent invoice in review that is still claim-ready becomes processed with
// its earlier authorisation time. False, writing nothing, for any other invoice or a failed write.
bool refileAfterReview(const QUuid &invoiceID, const std::optional<QDateTime> &authorizedAt,
                       InsuranceInvoiceRepository &invoices);

} // namespace InsuranceInvoiceLifecycle

} // namespace mivra
