/*
 * Renders report and procedure pages to PDF and reads them back with poppler's command-line tools,
 * so the checks are on the finished file and not on the page's fields. A test fills a page,
 * renders it, stores it with keep() and passes the stored path to poppler(). The tools have to be
 * installed: one that cannot run gives empty text, and the searches for expected words then fail.
 * File names and plain file reading and writing are tested without rendering.
 */
#include "BuildPaths.h"
#include "ClaimReports/ReportPages.h"
#include "Infrastructure/QtPrinters.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// Runs a poppler tool over a PDF and answers its standard output.
QString poppler(const QString &tool, QStringList arguments)
{
    QProcess process;
    // The arguments go as a list with no shell between, so a path with spaces needs no quoting.
    process.start(tool, arguments);
    if (!test::waitForExit(process) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Writes the PDF and its 144 dpi picture into the build folder's screenshots, for a person to look at.
QString keep(const QByteArray &pdf, const QString &name)
{
    const QDir folder(test::inBuild(QStringLiteral(MIVRA_SCREENSHOT_DIR)));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name + QStringLiteral(".pdf"));
    QFile file(path);
    // A short write counts as a failure too, and the empty path reports it to the caller.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closed before pdftoppm opens the file, so that buffered bytes have been written out.
    file.close();
    // With -singlefile no page number is added, so the picture is name.png beside name.pdf. Its
    // outcome is not checked; the tests read the PDF alone.
    poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-singlefile"), path,
             folder.filePath(name)});
    return path;
}

// The rows give 12 + 1 + 2 = 15 services and 3500 + 2000 + 8000.5 = 13500.5, the total expected
// below. The locale sets how numbers are written, while the words stay Spanish.
ClaimReportPage fixtureMonth(const QLocale &locale)
{
    ProviderProfile profile;
    profile.doctorName = QStringLiteral("Dra. Lucía Fernández");
    profile.healthProviderName = QStringLiteral("Centro Médico Las Praderas");
    profile.taxRegistryId = QStringLiteral("1-31-45678-9");
    profile.identificationNumber = QStringLiteral("001-1234567-8");
    profile.fiscalReceiptNumber = QStringLiteral("B0100000123");
    // fromProfile is handed the insurer's display name and has to find this code by it; the page
    // prints it after "CÓDIGO".
    profile.insurerDoctorCodes[Insurer::humano] = QStringLiteral("HM-4471");
    const QList<CategoryTotal> rows{{VisitType::consultation, 12, 3500},
                                    {VisitType::emergency, 1, 2000},
                                    {VisitType::outpatientProcedure, 2, 8000.5}};
    ClaimReportPage page =
        ClaimReportPage::fromProfile(profile, displayName(Insurer::humano), rows, QDate(2026, 3, 31),
                                     QStringLiteral("31/12/2026"));
    page.locale = locale;
    return page;
}

// The words of the page, one per line, with their boxes (pdftotext -bbox).
QString wordsWithBoxes(const QString &pdfPath)
{
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
}

} // namespace

struct LanguageCase {
    const char *language;
    const char *consultation;
    const char *total;
};

class ClaimReportPdfTest : public ::testing::TestWithParam<LanguageCase>
{
protected:
    // The catalogue is installed through static calls and not held by the fixture, so one left
    // behind would reach the tests that follow.
    void TearDown() override { TranslationCatalogue::uninstall(); }
};

TEST_P(ClaimReportPdfTest, OneLetterPageWithInsurerCategoriesAndTotal)
{
    const QLocale locale(QString::fromLatin1(GetParam().language));
    TranslationCatalogue::install(locale);
    const std::optional<QByteArray> pdf = PdfRender::render(fixtureMonth(locale), PdfRender::letterSize);
    ASSERT_TRUE(pdf);
    const QString path = keep(*pdf, QStringLiteral("claim-report-") + locale.name());
    ASSERT_FALSE(path.isEmpty());

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    // The line break after the 1 keeps a count such as 10 from passing.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // In points of 1/72 inch, 612 x 792 is 8.5 x 11 inches.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts")))) << info.toStdString();

    // -layout keeps the columns of a table row on one line, which the row patterns in later tests
    // depend on.
    const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const QString &expected :
         {QStringLiteral("FACTURA DE SERVICIOS MÉDICOS"), QStringLiteral("NOMBRE ARS: ") + displayName(Insurer::humano),
          QStringLiteral("CÓDIGO: HM-4471"), QStringLiteral("FECHA: 31/03/2026"), QString::fromUtf8(GetParam().consultation),
          locale.toString(3500.0, 'f', 2), QStringLiteral("8,000.50"), QStringLiteral("TOTAL"),
          QString::fromUtf8(GetParam().total), QStringLiteral("FIRMA Y SELLO DEL RECLAMANTE")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Needed beside the search above: "Consulta" is also the beginning of "Consultation", so an
    // English page would have passed that one.
    EXPECT_FALSE(text.contains(QStringLiteral("Consultation"))) << text.toStdString();

    // The signature line ends well inside the page.
    const QRegularExpressionMatch signature =
        QRegularExpression(QStringLiteral("yMax=\"([0-9.]+)\">FIRMA<")).match(wordsWithBoxes(path));
    ASSERT_TRUE(signature.hasMatch());
    // pdftotext measures y from the top, so more than 44 points must remain between the
    // signature's words and the bottom edge at 792.
    EXPECT_LT(signature.captured(1).toDouble(), 792 - 44);
}

INSTANTIATE_TEST_SUITE_P(Languages, ClaimReportPdfTest,
                         // The page is Spanish in every language of the application.
                         ::testing::Values(LanguageCase{"en_US", "Consulta", "13,500.50"},
                                           LanguageCase{"es_DO", "Consulta", "13,500.50"}),
                         [](const auto &info) { return std::string(info.param.language); });

TEST(ClaimReportPageTest, EmptyReportKeepsHeaderAndZeroTotal)
{
    ClaimReportPage page;
    page.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(page.totalCount(), 0);
    const std::optional<QByteArray> pdf = PdfRender::render(page, PdfRender::letterSize);
    ASSERT_TRUE(pdf);
    const QString path = keep(*pdf, QStringLiteral("claim-report-empty"));
    const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+0\\s+0\\.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("DESCRIPCIÓN\\s+CANTIDAD\\s+PRECIO\\s+RECLAMADOS"))));
}

TEST(ClaimReportPageTest, RowsRoundOnceAndTheTotalAddsThePrintedRows)
{
    // Stored amounts with a third decimal: each row rounds half away from zero as written, and the
    // total is the sum of what the rows print.
    ClaimReportPage page;
    page.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // In binary 2.675 is stored as slightly less, so rounding the stored value would give 2.67,
    // not 2.68. The printed rows add up to 0.52 + 0.53 + 2.68 = 3.73; adding first gives 3.715 and
    // a total of 3.72 that disagrees with them.
    page.rows = {{VisitType::consultation, 1, 0.515}, {VisitType::emergency, 1, 0.525},
                 {VisitType::outpatientProcedure, 1, 2.675}};
    const std::optional<QByteArray> pdf = PdfRender::render(page, PdfRender::letterSize);
    ASSERT_TRUE(pdf);
    const QString path = keep(*pdf, QStringLiteral("claim-report-rounding"));
    const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The leading space and the closing line break pin the whole figure, so 10.52 or 0.525 would
    // not match.
    for (const char *row : {"\\s0\\.52\\n", "\\s0\\.53\\n", "\\s2\\.68\\n", "TOTAL\\s+3\\s+3\\.73\\n"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromLatin1(row)))) << row << "\n" << text.toStdString();
}

TEST(ClaimReportPageTest, ContentTallerThanThePageIsDrawnSmallerNotCut)
{
    // A clinic name of many lines pushes the table and the signature line past the bottom edge.
    ClaimReportPage page;
    page.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    page.pss = QStringList(40, QStringLiteral("Centro Médico Las Praderas")).join(QLatin1Char(' '));
    page.rows = {{VisitType::consultation, 3, 4500}};
    const std::optional<QByteArray> pdf = PdfRender::render(page, PdfRender::letterSize);
    ASSERT_TRUE(pdf);
    const QString path = keep(*pdf, QStringLiteral("claim-report-tall"));
    const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A page cut at the edge would lose the signature line, and one that flowed on would have a
    // second page; the three checks together rule out both.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+3\\s+4,500\\.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FIRMA Y SELLO DEL RECLAMANTE")));
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

// The day is dropped and the month keeps two digits. Slashes in the insurer's name become hyphens
// while dots stay, so no separator is left to lead into another folder.
TEST(ClaimReportPageTest, DefaultFileNameNeverNamesAPath)
{
    EXPECT_EQ(ClaimReportPage::defaultFileName(QStringLiteral("Humano"), QDate(2026, 3, 1)),
              QStringLiteral("Humano - 2026-03"));
    EXPECT_EQ(ClaimReportPage::defaultFileName(QStringLiteral("../ARS/x"), QDate(2026, 11, 1)),
              QStringLiteral("..-ARS-x - 2026-11"));
}

// No doctor's name is set for the letterhead, so the placeholder "Nombre del médico" is printed,
// and the signature's name does not stand in for it. Specialty and title are put in upper case
// with their accents; the patient's name and the body keep their case.
TEST(ProcedureDocumentPageTest, LetterheadFallbackAndUpperCaseTitles)
{
    ProcedureDocumentPage page;
    page.specialty = QStringLiteral("cirugía general");
    page.procedureTitle = QStringLiteral("Excisión de lipoma");
    page.patientName = QStringLiteral("Ramón Núñez");
    page.dateString = QStringLiteral("05/03/2026");
    page.bodyText = QStringLiteral("Bajo anestesia local se realiza excisión completa.\nSin complicaciones.");
    page.signatureName = QStringLiteral("Dra. Lucía Fernández");
    const std::optional<QByteArray> pdf = PdfRender::render(page, PdfRender::letterSize);
    ASSERT_TRUE(pdf);
    const QString path = keep(*pdf, QStringLiteral("procedure-document"));
    // keep() wrote this file through QFile, so read() is checked against bytes that
    // ProcedurePdfFile did not write.
    EXPECT_EQ(ProcedurePdfFile::read(path).data, *pdf);
    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (const char *expected : {"Nombre del médico", "CIRUGÍA GENERAL", "DESCRIPCIÓN DE PROCEDIMIENTO",
                                 "EXCISIÓN DE LIPOMA", "Nombre de paciente: Ramón Núñez", "Fecha: 05/03/2026",
                                 "Sin complicaciones.", "Dra. Lucía Fernández"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Bytes are stored and given back as they are, with no check that they form a PDF. A missing file
// reads as empty data, so a caller cannot tell it from an empty file by the data alone.
TEST(ProcedurePdfFileTest, WritesWholeFilesAndReadsMissingOnesAsEmpty)
{
    const QString folder = test::inBuild(QStringLiteral(MIVRA_SCREENSHOT_DIR));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/written.pdf");
    EXPECT_TRUE((ProcedurePdfFile{QByteArray("%PDF-1.4 test")}).write(path));
    EXPECT_EQ(ProcedurePdfFile::read(path).data, QByteArray("%PDF-1.4 test"));
    EXPECT_TRUE(ProcedurePdfFile::read(folder + QStringLiteral("/missing.pdf")).data.isEmpty());
    // write() does not create the missing folder; it answers false.
    EXPECT_FALSE((ProcedurePdfFile{QByteArray("x")}).write(folder + QStringLiteral("/no-such-folder/x.pdf")));
    QFile::remove(path);
}
