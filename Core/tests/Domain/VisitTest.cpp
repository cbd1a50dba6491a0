/*
 * Checks a visit's equality, its plain notes, and the texts tied to its type. Equality rests on
 * the id and save time, so an unsaved edit still equals its original. A type has two spellings
 * kept apart here: the stored text, used also as member name in JSON price lists, and the title,
 * which goes through the translation catalogue.
 */
#include "Domain/EnumKeyedJson.h"
#include "Domain/Visit.h"

#include "StoredTextChecks.h"

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// A catalogue that knows one text, to see which lookups go through it.
class OneEntryTranslator : public QTranslator
{
public:
    OneEntryTranslator(const char *source, QString translation)
        : m_source(source), m_translation(std::move(translation)) {}

    // Both the context and the source must match; otherwise the null string makes Qt use the
    // English source.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "Mivra") == 0 && qstrcmp(source, m_source) == 0)
            return m_translation;
        return {};
    }
    bool isEmpty() const override { return false; }

private:
    // Only the pointer is kept, so the text must outlive the translator; a string literal does.
    const char *m_source;
    QString m_translation;
};

// Each call makes a new id, so tests of equality copy one visit instead of building two.
Visit makeVisit()
{
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = QUuid::createUuid();
    visit.date = QDateTime(QDate(2024, 3, 7), QTime(10, 0), Qt::UTC);
    visit.richNotes = RichText(QStringLiteral("Control"));
    visit.visitType = VisitType::consultation;
    visit.insurer = Insurer::senasa;
    visit.createdAt = visit.date;
    visit.updatedAt = visit.date;
    return visit;
}

TEST(Visit, ComparesByIdentityAndSaveTimeOnly)
{
    const Visit original = makeVisit();
    Visit edited = original;
    edited.richNotes = RichText(QStringLiteral("Otra nota"));
    edited.visitType = VisitType::emergency;
    edited.insurer.reset();
    EXPECT_EQ(edited, original);
    // The set holds one visit only if the hash leaves out the edited fields, as equality does.
    EXPECT_EQ(QSet<Visit>({original, edited}).size(), 1);

    Visit saved = edited;
    // One second is enough to make it another version, although the id is the same.
    saved.updatedAt = original.updatedAt.addSecs(1);
    EXPECT_NE(saved, original);

    Visit other = original;
    other.id = QUuid::createUuid();
    EXPECT_NE(other, original);
}

TEST(Visit, PlainNotesAreTheCharactersWithoutFormatting)
{
    Visit visit = makeVisit();
    RichTextRun bold;
    bold.text = QStringLiteral("Dx:\n");
    bold.bold = true;
    RichTextRun italic;
    italic.text = QStringLiteral(" asma ");
    italic.italic = true;
    visit.richNotes = RichText(std::vector<RichTextRun>{bold, italic});
    // The line break and the outer blanks stay, as nothing is trimmed.
    EXPECT_EQ(visit.plainNotes(), QStringLiteral("Dx:\n asma "));
    EXPECT_TRUE(visit.hasNotes());

    visit.richNotes = RichText();
    EXPECT_EQ(visit.plainNotes(), QString());
    EXPECT_FALSE(visit.hasNotes());

    // Notes count as present as soon as they hold a character, even a lone blank.
    visit.richNotes = RichText(QStringLiteral(" "));
    EXPECT_TRUE(visit.hasNotes());
}

TEST(VisitType, StoresItsCaseNames)
{
    expectStoredTexts<VisitType>({QStringLiteral("consultation"),
                                           QStringLiteral("outpatientProcedure"),
                                           QStringLiteral("emergency")});
    // With a capital letter this is the English title, which must not be readable as stored text.
    EXPECT_EQ(fromText<VisitType>(QStringLiteral("Consultation")), std::nullopt);
}

TEST(VisitType, PriceListsKeyedByTypeUseStoredTextsAsMemberNames)
{
    const QMap<VisitType, double> prices{{VisitType::consultation, 1500.0}};
    const auto toJson = [](double v) { return QJsonValue(v); };
    const QJsonObject object = encodeEnumKeyed(prices, toJson);
    EXPECT_EQ(object.keys(), QStringList{QStringLiteral("consultation")});
    const auto fromJson = [](const QJsonValue &v) { return v.toDouble(); };
    // The inner parentheses are needed because the comma between the template arguments would
    // otherwise split the macro's arguments.
    EXPECT_EQ((decodeEnumKeyed<VisitType, double>(object, fromJson)), prices);
    // A member name that isn't a stored text makes the whole decoding throw, so a price is not
    // dropped silently.
    const QJsonObject titled{{QStringLiteral("Consultation"), 1500.0}};
    EXPECT_THROW((decodeEnumKeyed<VisitType, double>(titled, fromJson)), DecodingError);
}

TEST(VisitType, TitlesComeFromTheCatalogueWithEnglishDefaults)
{
    EXPECT_EQ(localizedName(VisitType::outpatientProcedure), QStringLiteral("Outpatient Procedure"));
    OneEntryTranslator spanish("Consultation", QStringLiteral("Consulta"));
    QCoreApplication::installTranslator(&spanish);
    EXPECT_EQ(localizedName(VisitType::consultation), QStringLiteral("Consulta"));
    // The translator has no entry for this title, so it stays in English while the other is
    // translated.
    EXPECT_EQ(localizedName(VisitType::emergency), QStringLiteral("Emergency"));
    QCoreApplication::removeTranslator(&spanish);
}

} // namespace
