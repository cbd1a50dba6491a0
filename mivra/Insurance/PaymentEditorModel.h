#pragma once

#include "Domain/ClaimReport.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace mivra {

// The display text of a claim report status.
QString claimReportStatusTitle(ClaimReportStatus status);

// The payment popover of a claim report: the report's status, the amount the insurer paid as the
// doctor types it, a note, and the difference to the amount claimed. Save is offered only while
// the amount is blank or reads as an amount; the popover closes once the store succeeded and
// keeps what the doctor typed, with the reason, when it failed.
class PaymentEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClaimReportController")
    Q_PROPERTY(QStringList statusTitles READ statusTitles CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusIndexChanged)
    Q_PROPERTY(QString amountPaidText READ amountPaidText WRITE setAmountPaidText NOTIFY amountChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY amountChanged)
    // The difference is still owed (shown in red); otherwise settled or overpaid (green).
    Q_PROPERTY(bool isOwed READ isOwed NOTIFY amountChanged)
    // Why the amount cannot be saved; empty while it can.
    Q_PROPERTY(QString amountError READ amountError NOTIFY amountChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
    // Stores the three values; gives false, with the reason in `failure`, when nothing was stored.
    using Save = std::function<QFuture<bool>(ClaimReportStatus status, const QString &amountPaidText,
                                             std::optional<QString> note)>;
    using Failure = std::function<QString()>;

    PaymentEditorModel(const std::optional<ClaimReport> &report, double amountClaimed, Save save, Failure failure,
                       QObject *parent = nullptr);

    QStringList statusTitles() const;
    int statusIndex() const { return int(m_status); }
    void setStatusIndex(int index);
    ClaimReportStatus status() const { return m_status; }
    QString amountPaidText() const { return m_amountPaidText; }
    void setAmountPaidText(const QString &text);
    QString note() const { return m_note; }
    void setNote(const QString &note);
    QString differenceText() const;
    bool isOwed() const;
    QString amountError() const;
    bool canSave() const;
    bool isSaving() const { return m_isSaving; }
    QString saveError() const { return m_saveError; }

    // Stores the values; `saved` follows a successful store.
    Q_INVOKABLE void save();

signals:
    void statusIndexChanged();
    void amountChanged();
    void noteChanged();
    void canSaveChanged();
    void isSavingChanged();
    void saveErrorChanged();
    void saved();

private:
    std::optional<double> typedAmount() const;
    void setSaving(bool saving);
    void setSaveError(const QString &message);

    double m_amountClaimed = 0;
    Save m_save;
    Failure m_failure;
    ClaimReportStatus m_status = ClaimReportStatus::sent;
    QString m_amountPaidText;
    QString m_note;
    bool m_isSaving = false;
    QString m_saveError;
};

} // namespace mivra
