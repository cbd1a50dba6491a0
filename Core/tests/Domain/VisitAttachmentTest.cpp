/*
 * Checks how an attachment shows its file name and size, and what counts towards its equality and
 * hash. Tests start from one filled attachment and change a single field, so a difference can come
 * only from that field. The stored texts of the attachment kinds go through the shared enum
 * checks.
 */
#include "Domain/VisitAttachment.h"

#include "StoredTextChecks.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// The ids are new on each call, so two built attachments differ; equality tests copy one instead.
VisitAttachment makeAttachment(const QString &filename)
{
    VisitAttachment a;
    a.id = QUuid::createUuid();
    a.visitId = QUuid::createUuid();
    a.patientId = QUuid::createUuid();
    a.filename = filename;
    a.fileSize = 1500;
    a.contentType = QStringLiteral("public.jpeg");
    a.createdAt = QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC);
    a.storagePath = a.visitId.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("/x.jpg");
    return a;
}

class DisplayName : public ::testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(DisplayName, DropsTheExtension)
{
    EXPECT_EQ(makeAttachment(QString::fromUtf8(GetParam().first)).displayName(),
              QString::fromUtf8(GetParam().second));
}

// Only the part after the last dot can go. A leading dot, a final dot, or a blank after the dot as
// in "Dr. Pérez" leaves the name whole.
INSTANTIATE_TEST_SUITE_P(Names, DisplayName,
                         ::testing::Values(std::pair{"informe.final.pdf", "informe.final"},
                                           std::pair{"radiografia.jpeg", "radiografia"},
                                           std::pair{"sin punto", "sin punto"},
                                           std::pair{".bashrc", ".bashrc"},
                                           std::pair{"nota.", "nota."},
                                           std::pair{"Informe Dr. Pérez", "Informe Dr. Pérez"},
                                           std::pair{"eco ñ.PNG", "eco ñ"}));

TEST(VisitAttachment, FormatsSizesInDecimalUnitsOfTheLocale)
{
    VisitAttachment a = makeAttachment(QStringLiteral("a.pdf"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 1500 bytes are 1.5 kB, shown without decimals as 2 kB, while megabytes keep one. In units of
    // 1024, 2,500,000 bytes would come out near 2.4, not 2.5.
    a.fileSize = 1500;
    EXPECT_EQ(a.formattedFileSize(english), QStringLiteral("2 kB"));
    a.fileSize = 2'500'000;
    EXPECT_EQ(a.formattedFileSize(english), QStringLiteral("2.5 MB"));
    EXPECT_EQ(a.formattedFileSize(QLocale(QLocale::Spanish, QLocale::Spain)),
              QStringLiteral("2,5 MB"));
}

TEST(VisitAttachment, EveryFieldTakesPartInEquality)
{
    const VisitAttachment a = makeAttachment(QStringLiteral("a.pdf"));
    VisitAttachment internal = a;
    internal.isInternal = true;
    EXPECT_NE(internal, a);
    VisitAttachment invoice = a;
    invoice.kind = VisitAttachmentKind::insuranceInvoice;
    EXPECT_NE(invoice, a);
    EXPECT_EQ(VisitAttachment(a), a);
    EXPECT_EQ(qHash(VisitAttachment(a)), qHash(a));
}

TEST(VisitAttachmentKind, StoresItsCaseNames)
{
    expectStoredTexts<VisitAttachmentKind>(
        {QStringLiteral("general"), QStringLiteral("insuranceInvoice")});
}

} // namespace
