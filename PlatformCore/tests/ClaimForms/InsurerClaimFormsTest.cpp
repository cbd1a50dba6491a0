#include "ClaimFormFixture.h"
#include "PdfText.h"

#include "ClaimForms/Generator/InsurerFormLayout.h"
#include "ClaimForms/InsurerFormTemplateStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using Key = ClaimFieldKey;
using test::await;

TEST(InsurerFormTemplates, EveryInsurerShipsASoundPerClaimTemplate)
{
    ASSERT_TRUE(InsurerFormTemplateStore::folderURL());
    for (const Insurer insurer : allCases<Insurer>()) {
        const std::optional<InsurerFormTemplate> formTemplate =
            InsurerFormTemplateStore::templateFor(insurer, ClaimDocumentKind::perClaim);
        ASSERT_TRUE(formTemplate) << toText(insurer).toStdString();
        EXPECT_EQ(formTemplate->validate(), QStringList()) << toText(insurer).toStdString();
        const QImage background = InsurerFormRenderer::loadBackground(*InsurerFormTemplateStore::backgroundURL(*formTemplate));
        EXPECT_EQ(background.width(), formTemplate->imageWidth);
        EXPECT_EQ(background.height(), formTemplate->imageHeight);
        // The shipped file is what the generator makes today: the design has one source.
        EXPECT_EQ(*formTemplate, InsurerFormLayout::perClaimTemplate(insurer)) << toText(insurer).toStdString();
        for (const Key key : {Key::patientName, Key::memberId, Key::diagnosis, Key::description, Key::claimedAmount,
                              Key::doctorName, Key::providerCode, Key::signature, Key::stamp, Key::affiliateSignature})
            EXPECT_TRUE(formTemplate->fieldKeys().contains(key)) << toText(key).toStdString();
    }
}

class InsurerClaimForm : public test::ClaimFormTest, public ::testing::WithParamInterface<Insurer>
{
};

QString pdfInfo(const QByteArray &pdf)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("claim.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file.fileName()});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_P(InsurerClaimForm, RendersTheFilledClaimOnOneLetterPage)
{
    const Insurer insurer = GetParam();
    visit.insurer = insurer;
    const auto model = openModel();
    model->setFieldValue(QStringLiteral("Hipertensión arterial primaria"), Key::diagnosis);
    model->setFieldValue(QStringLiteral("I10"), Key::diagnosisCode);
    model->setFieldValue(QStringLiteral("AUT-482913"), Key::authorizationNumber);
    model->setFiscalReceiptNumber(QStringLiteral("B0100000522"));
    QList<ClaimLineItem> items = model->lineItems();
    items[0].code = QStringLiteral("89.01");
    items[0].quantity = QStringLiteral("1");
    items[0].unitPrice = QStringLiteral("1,500.00");
    model->setLineItems(items);
    model->addLineItem();
    items = model->lineItems();
    items[1].itemDescription = QStringLiteral("Sonografía pélvica");
    items[1].code = QStringLiteral("88.76");
    items[1].quantity = QStringLiteral("1");
    items[1].claimedAmount = QStringLiteral("2,250.00");
    model->setLineItems(items);

    const std::optional<QByteArray> pdf = model->renderPDF(false);
    ASSERT_TRUE(pdf);
    const QByteArray letter = InsurerFormRenderer::letterSizedPDF(*pdf);
    const QString info = pdfInfo(letter);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(displayName(insurer))) << info.toStdString();

    const QString text = test::layoutText(letter);
    EXPECT_TRUE(text.contains(QStringLiteral("María Altagracia Peña Rosario"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3,750.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2,250.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Centro Médico Las Palmas"))) << text.toStdString();
    // Where the template puts them: the name on the first lines, the totals below the table.
    const QStringList lines = text.split(u'\n');
    const auto lineOf = [&](const QString &needle) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(needle))
                return i;
        }
        return qsizetype(-1);
    };
    EXPECT_LT(lineOf(QStringLiteral("María Altagracia")), lineOf(QStringLiteral("3,750.00")));
    EXPECT_LT(lineOf(QStringLiteral("Sonografía pélvica")), lineOf(QStringLiteral("3,750.00")));

    const std::optional<QImage> page = InsurerFormRenderer::rasterize(letter, 2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), QSize(1224, 1584));
    const QString screenshots = QStringLiteral(MIVRA_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    EXPECT_TRUE(page->save(QDir(screenshots).filePath(QStringLiteral("claim-form-%1.png").arg(toText(insurer)))));
}

INSTANTIATE_TEST_SUITE_P(AllInsurers, InsurerClaimForm, ::testing::ValuesIn(allCases<Insurer>()),
                         [](const ::testing::TestParamInfo<Insurer> &info) { return toText(info.param).toStdString(); });

} // namespace
} // namespace mivra
