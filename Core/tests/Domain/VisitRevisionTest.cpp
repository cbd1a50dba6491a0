/*
 * Checks the record of a change to a visit: what makes two revisions equal, how formatted notes
 * become plain text, and how change types are stored, titled and given icons. It also covers the
 * rule that decides whether replacing notes loses text. Titles pass through Qt's installed
 * translators, so one test installs its own and takes it out again.
 */
#include "Domain/VisitRevision.h"

#include "StoredTextChecks.h"

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

using ChangeType = VisitRevision::ChangeType;

TEST(VisitRevision, IsIdentifiedByItsIdAlone)
{
    VisitRevision first;
    first.id = QUuid::createUuid();
    first.visitId = QUuid::createUuid();
    first.richNotes = RichText(QStringLiteral("a"));
    first.changeType = ChangeType::creation;
    VisitRevision second = first;
    second.richNotes = RichText(QStringLiteral("b"));
    second.date = QDateTime::currentDateTimeUtc();
    second.changeType = ChangeType::notesEdit;
    EXPECT_EQ(first, second);
    // The set keeps one entry only if the hash, like equality, ignores the notes, date and change
    // type.
    EXPECT_EQ(QSet<VisitRevision>({first, second}).size(), 1);

    VisitRevision copy = first;
    copy.id = QUuid::createUuid();
    EXPECT_NE(copy, first);
}

TEST(VisitRevision, PlainTextDropsFormatting)
{
    RichTextRun bold;
    bold.text = QStringLiteral("Dolor ");
    bold.bold = true;
    RichTextRun red;
    red.text = QStringLiteral("agudo\n");
    red.color = QStringLiteral("#FF0000");
    VisitRevision revision;
    revision.richNotes = RichText(std::vector<RichTextRun>{bold, red});
    // Runs are joined as they are: the blank ending the first and the line break ending the second
    // both stay.
    EXPECT_EQ(revision.plainText(), QStringLiteral("Dolor agudo\n"));
    EXPECT_EQ(VisitRevision().plainText(), QString());
}

TEST(VisitRevisionChangeType, StoresItsCaseNames)
{
    // The order matters: the helper pairs these texts with the enum cases by position.
    expectStoredTexts<ChangeType>(
        {QStringLiteral("notesEdit"), QStringLiteral("dateChange"), QStringLiteral("categoryChange"),
         QStringLiteral("insurerChange"), QStringLiteral("creation"), QStringLiteral("restoration"),
         QStringLiteral("notesReplaced")});
}

class SpanishTitleTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "Mivra") == 0 && qstrcmp(source, "Category Changed") == 0)
            return QStringLiteral("Categoría cambiada");
        // A null string tells Qt that no translation was found, so the lookup falls back to the
        // source text.
        return {};
    }
    // With no catalogue loaded the base class counts as empty, and installTranslator reports
    // failure for an empty translator.
    bool isEmpty() const override { return false; }
};

TEST(VisitRevisionChangeType, TitlesAndIconsPerCase)
{
    EXPECT_EQ(title(ChangeType::categoryChange), QStringLiteral("Category Changed"));
    EXPECT_EQ(title(ChangeType::restoration), QStringLiteral("Restored"));
    SpanishTitleTranslator spanish;
    // Translators apply to the whole application, so this one is removed before other titles are
    // looked up.
    QCoreApplication::installTranslator(&spanish);
    EXPECT_EQ(title(ChangeType::categoryChange), QStringLiteral("Categoría cambiada"));
    EXPECT_EQ(title(ChangeType::creation), QStringLiteral("Created"));
    QCoreApplication::removeTranslator(&spanish);

    EXPECT_EQ(symbolName(ChangeType::insurerChange), QStringLiteral("building.2"));
    EXPECT_EQ(symbolName(ChangeType::restoration), QStringLiteral("arrow.uturn.backward"));
}

// Replacing notes loses text only when the replaced text, blanks aside, is not found whole in the
// new notes: an edit built on top of it (appended to, formatted) keeps it.
TEST(VisitRevisionLosesText, OnlyTextNotFoundWholeInTheReplacingNotes)
{
    // In the first row "Tos seca" survives but the rest of the old note doesn't, so text is lost.
    // In the third the blanks are trimmed before the search. A note of blanks alone has nothing to
    // lose, whatever replaces it.
    const struct {
        const char *replaced;
        const char *replacing;
        bool loses;
    } cases[] = {
        {"Tos seca. Control en 2 semanas (A)", "Tos seca. SEQ-B", true},
        {"Tos seca", "Tos seca. Control en 2 semanas", false},
        {"  Tos seca \n", "Tos seca", false},
        {"   \n", "Tos", false},
        {"", "Tos", false},
        {"Tos seca", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VisitRevision::losesText(RichText(QString::fromUtf8(c.replaced)), RichText(QString::fromUtf8(c.replacing))),
                  c.loses)
            << c.replaced << " -> " << c.replacing;
}

} // namespace
