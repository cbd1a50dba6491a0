/*
 * Holds what the doctor edits about a report's payment and sends it to the store through a
 * callback. The setters keep status, amount text and note, while the difference, the error and
 * canSave are worked out from the amount text on each read rather than stored. save() locks out a
 * second save, passes the values on, and ends in either the saved signal or a save error; the
 * typed values stay in both cases.
 */
#include "Insurance/PaymentEditorModel.h"

#include "Async/BackgroundCall.h"
#include "Infrastructure/AmountParser.h"
#include "Infrastructure/AppCurrency.h"

namespace mivra {

// A free function has no tr() of its own, so the texts use the translation context of
// PaymentEditorModel.
QString claimReportStatusTitle(ClaimReportStatus status)
{
    switch (status) {
    case ClaimReportStatus::sent:
        //: Claim report status: sent
        return PaymentEditorModel::tr("Sent");
    case ClaimReportStatus::partiallyPaid:
        //: Claim report status: partially paid
        return PaymentEditorModel::tr("Partially paid");
    case ClaimReportStatus::paid:
        //: Claim report status: fully paid
        return PaymentEditorModel::tr("Paid");
    case ClaimReportStatus::rejected:
        //: Claim report status: rejected
        return PaymentEditorModel::tr("Rejected");
    }
    return {};
}

PaymentEditorModel::PaymentEditorModel(const std::optional<ClaimReport> &report, double amountClaimed, Save save,
                                       Failure failure, QObject *parent)
    : QObject(parent)
    , m_amountClaimed(amountClaimed)
    , m_save(std::move(save))
    , m_failure(std::move(failure))
{
    // Without a report the defaults stand: status sent, a blank amount and an empty note.
    if (report) {
        m_status = report->status;
        // In the doctor's own notation, so the parser reads it back as the same amount.
        if (report->amountPaid)
            m_amountPaidText = AmountParser::editableText(*report->amountPaid);
        m_note = report->reconciliationNote.value_or(QString());
    }
}

QStringList PaymentEditorModel::statusTitles() const
{
    QStringList titles;
    // The order must match the enum's numeric values, because statusIndex casts directly between
    // list position and status.
    for (ClaimReportStatus status : {ClaimReportStatus::sent, ClaimReportStatus::partiallyPaid, ClaimReportStatus::paid,
                                     ClaimReportStatus::rejected})
        titles.append(claimReportStatusTitle(status));
    return titles;
}

void PaymentEditorModel::setStatusIndex(int index)
{
    // Bounds the index before the cast, with rejected as the highest status; a status added after
    // it needs this check and the title list extended.
    if (index < 0 || index > int(ClaimReportStatus::rejected) || index == int(m_status))
        return;
    m_status = static_cast<ClaimReportStatus>(index);
    emit statusIndexChanged();
}

void PaymentEditorModel::setAmountPaidText(const QString &text)
{
    if (m_amountPaidText == text)
        return;
    // canSave depends on the text, so it is read before and after the change, and its signal goes
    // out only when the answer flips.
    const bool could = canSave();
    m_amountPaidText = text;
    emit amountChanged();
    if (could != canSave())
        emit canSaveChanged();
}

void PaymentEditorModel::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
}

std::optional<double> PaymentEditorModel::typedAmount() const
{
    return AmountParser::parse(m_amountPaidText).pesos();
}

QString PaymentEditorModel::differenceText() const
{
    // An amount that is blank or cannot be read counts as 0, so the full claim shows as the
    // difference. With 1000 claimed and 1200 paid the result is -200.
    return AppCurrency::format(m_amountClaimed - typedAmount().value_or(0), 2);
}

bool PaymentEditorModel::isOwed() const
{
    // Strictly greater: a payment equal to the claim is no longer owed.
    return m_amountClaimed > typedAmount().value_or(0);
}

QString PaymentEditorModel::amountError() const
{
    const AmountParser::Result amount = AmountParser::parse(m_amountPaidText);
    // Blank is refused by the parser but is no error here, which lets a status or note be saved
    // without an amount.
    if (amount.isAmount() || amount.refusal == AmountParser::Refusal::empty)
        return {};
    return AmountParser::refusalMessage(amount.refusal);
}

bool PaymentEditorModel::canSave() const
{
    return !m_isSaving && amountError().isEmpty();
}

void PaymentEditorModel::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    emit isSavingChanged();
    // canSave also depends on m_isSaving, so both signals go out together.
    emit canSaveChanged();
}

void PaymentEditorModel::setSaveError(const QString &message)
{
    if (m_saveError == message)
        return;
    m_saveError = message;
    emit saveErrorChanged();
}

void PaymentEditorModel::save()
{
    if (!canSave() || !m_save)
        return;
    // Cleared first, so that the same failure twice in a row still emits saveErrorChanged the
    // second time.
    setSaveError({});
    // Set before the store is called: canSave() is false from here on, and another save() returns
    // at once.
    setSaving(true);
    // A note is passed as typed, blanks included; an empty one clears the stored note.
    const std::optional<QString> note = m_note.isEmpty() ? std::nullopt : std::optional(m_note);
    deliverOnOwnerThread<void>(this, m_save(m_status, m_amountPaidText, note),
                               [this](QFuture<bool> done, QPromise<void> &promise) {
                                   // Lifted before the outcome is announced, so handlers of saved
                                   // or saveErrorChanged find the model ready for another save.
                                   setSaving(false);
                                   // A cancelled future can finish without a result, and result()
                                   // must not be read then; that case counts as a failure.
                                   if (done.isValid() && done.isFinished() && done.resultCount() > 0 && done.result()) {
                                       emit saved();
                                   } else {
                                       // The reason is asked for only after the store has failed;
                                       // a missing callback or an empty reason falls back to the
                                       // general text.
                                       const QString reason = m_failure ? m_failure() : QString();
                                       //: Payment popover: the store failed and nothing was saved
                                       setSaveError(reason.isEmpty() ? tr("The payment could not be saved.") : reason);
                                   }
                                   promise.finish();
                               });
}

} // namespace mivra
