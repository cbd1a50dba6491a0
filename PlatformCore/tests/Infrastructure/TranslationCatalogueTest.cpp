#include "BuildPaths.h"
#include "Infrastructure/TranslationCatalogue.h"

#include "Infrastructure/LocalizedStrings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <map>

using namespace mivra;

namespace {

struct Message {
    QString translation;
    QString type; // "", "unfinished", "vanished" or "obsolete"
};

// context + "\n" + source -> translation of one .ts catalogue.
std::map<QString, Message> readCatalogue(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::map<QString, Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            Message message;
            message.type = xml.attributes().value(QStringLiteral("type")).toString();
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages[context + u'\n' + source] = message;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

bool isRetired(const Message &message)
{
    return message.type == u"vanished" || message.type == u"obsolete";
}

TEST(TranslationCatalogueTest, EveryEnglishTextHasAFinishedSpanishTranslation)
{
    const QString dir = test::inSource(QStringLiteral(MIVRA_TRANSLATIONS_DIR));
    const auto english = readCatalogue(dir + QStringLiteral("/mivra_en.ts"));
    const auto spanish = readCatalogue(dir + QStringLiteral("/mivra_es.ts"));
    ASSERT_FALSE(english.empty());

    for (const auto &[key, message] : english) {
        if (isRetired(message))
            continue;
        const auto found = spanish.find(key);
        ASSERT_NE(found, spanish.end()) << "no Spanish entry for: " << key.toStdString();
        EXPECT_TRUE(found->second.type.isEmpty() && !found->second.translation.isEmpty())
            << "unfinished Spanish translation of: " << key.toStdString();
    }
}

// One Spanish word for one thing, as the glossary chose: the settings are "Configuración" and
// adding is "agregar" everywhere, so no screen names them otherwise than the others do.
TEST(TranslationCatalogueTest, SpanishKeepsToOneWordForEachThing)
{
    const QString dir = test::inSource(QStringLiteral(MIVRA_TRANSLATIONS_DIR));
    const QRegularExpression otherWords(QStringLiteral(R"(\bajustes\b|\ba[ñn]ad(ir|a|e|ido|idos|ida|idas)\b)"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const auto &[key, message] : readCatalogue(dir + QStringLiteral("/mivra_es.ts"))) {
        if (!isRetired(message)) {
            EXPECT_FALSE(otherWords.match(message.translation).hasMatch())
                << message.translation.toStdString() << "\n  for: " << key.toStdString();
        }
    }
}

TEST(TranslationCatalogueTest, InstallsEmbeddedCataloguesAndRefusesUnknownLanguages)
{
    EXPECT_TRUE(QFile::exists(TranslationCatalogue::resourcePath(QStringLiteral("es"))));
    EXPECT_TRUE(QFile::exists(TranslationCatalogue::resourcePath(QStringLiteral("en"))));

    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    EXPECT_EQ(QCoreApplication::translate("Mivra", "Cancel"), QStringLiteral("Cancelar"));

    // A language without a catalogue leaves the installed one alone.
    EXPECT_FALSE(TranslationCatalogue::install(QLocale(QLocale::Japanese)));
    EXPECT_EQ(QCoreApplication::translate("Mivra", "Cancel"), QStringLiteral("Cancelar"));

    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English)));
    EXPECT_EQ(QCoreApplication::translate("Mivra", "Cancel"), QStringLiteral("Cancel"));
    TranslationCatalogue::uninstall();
}

// Qt's own dialogs (the file picker where no desktop portal serves one) speak the application's
// language: Qt's catalogue is installed with the application's, which still wins where both
// carry a text.
TEST(TranslationCatalogueTest, QtsOwnTextsFollowTheInstalledLanguage)
{
    // Qt's texts by a context in a variable: the catalogue's refresh then leaves them to Qt's own.
    const char *const theme = "QPlatformTheme";
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    EXPECT_EQ(QCoreApplication::translate(theme, "Apply"), QStringLiteral("Aplicar"));
    EXPECT_EQ(QCoreApplication::translate(theme, "Close"), QStringLiteral("Cerrar"));
    EXPECT_EQ(QCoreApplication::translate(theme, "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_NE(QCoreApplication::translate("FileDialog", "File name"), QStringLiteral("File name"));
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English)));
    EXPECT_EQ(QCoreApplication::translate(theme, "Apply"), QStringLiteral("Apply"));
    TranslationCatalogue::uninstall();
}

// The shared texts are read in the language installed when they are asked for, not the one of
// their first use.
TEST(TranslationCatalogueTest, SharedTextsFollowTheInstalledCatalogue)
{
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English)));
    EXPECT_EQ(LocalizedStrings::transcriptionFailed(), QStringLiteral("Transcription Failed"));
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    EXPECT_EQ(LocalizedStrings::transcriptionFailed(), QStringLiteral("La transcripción falló"));
    EXPECT_EQ(LocalizedStrings::retryTranscription(), QStringLiteral("Reintentar transcripción"));
    TranslationCatalogue::uninstall();
}

// A desktop set to Spain's or Mexico's Spanish still shows the practice's amounts as in the
// Dominican Republic; English keeps the desktop's own locale.
TEST(TranslationCatalogueTest, SpanishNumbersFollowDominicanUsage)
{
    for (const char *name : {"es", "es_ES", "es_MX", "es_DO"}) {
        ASSERT_TRUE(TranslationCatalogue::install(QLocale(QString::fromLatin1(name)))) << name;
        EXPECT_EQ(QLocale().toString(1500.5, 'f', 2), QStringLiteral("1,500.50")) << name;
    }
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_EQ(QLocale().territory(), QLocale::UnitedKingdom);
    TranslationCatalogue::uninstall();
}

} // namespace
