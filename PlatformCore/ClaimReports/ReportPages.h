#pragma once

#include "ClaimReports/ClaimSummaries.h"
#include "ClaimReports/PdfRender.h"
#include "Domain/ProviderProfile.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

namespace mivra {

// The claims report sheet a doctor sends to one insurer: the provider's and doctor's data, the
// claimed services per visit category with a total row, and the line to sign and stamp under.
// Its fixed texts are Spanish; the category titles follow the application language and the
// amounts the given locale. Values print as given, untrimmed.
struct ClaimReportPage : PdfPage {
    QString pss; // the health-service provider (practice) name
    QString insurer;
    QString taxRegistryId;
    QString doctorName;
    QString identificationNumber;
    QString code; // the doctor's code at the insurer
    QString fiscalReceiptNumber;
    QString expires; // expiry of the fiscal receipt number
    QString dateString;
    QList<CategoryTotal> rows;
    QLocale locale; // for the amounts

    // The sheet of an insurer's month from the provider profile; `expires` is the doctor's entry.
    static ClaimReportPage fromProfile(const ProviderProfile &profile, const QString &insurer,
                                       const QList<CategoryTotal> &rows, const QDate &date, const QString &expires);
    // The name the export suggests: the insurer, " - " and the period's month as "yyyy-MM", with
    // the characters a file name cannot hold replaced.
    static QString defaultFileName(const QString &insurer, const QDate &periodStartDay);

    qint64 totalCount() const;
    // Two decimals with the locale's grouping, no currency.
    QString formattedAmount(double amount) const;

    // Draws the whole sheet on the page, smaller when it would run past the bottom edge.
    void paint(QPainter &painter, const QSizeF &pageSize) const override;

private:
    // Draws at full size from the top; gives where the content ends.
    qreal paintContent(QPainter &painter, const QSizeF &pageSize) const;
};

// A letter that describes one procedure performed on a patient, under the doctor's letterhead.
// A field counts as empty only with no characters at all.
struct ProcedureDocumentPage : PdfPage {
    QString doctorName;
    QString specialty;
    QString clinic;
    QString signatureName;
    QString procedureTitle;
    QString patientName;
    QString dateString;
    QString bodyText;

    void paint(QPainter &painter, const QSizeF &pageSize) const override;
};

} // namespace mivra
