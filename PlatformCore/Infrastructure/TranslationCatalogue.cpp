#include "Infrastructure/TranslationCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <mutex>
#include <optional>

namespace mivra {

namespace {

// Qt's own dialogs (the file picker) draw these texts under Qt's contexts. Qt's catalogues
// (qt6-translations-l10n) hold most of them; Qt 6.4's lack the file dialog's labels, so this
// catalogue carries those, and the buttons in case Qt's catalogue is missing.
[[maybe_unused]] const char *const qtDialogTexts[] = {
    //: Qt's file picker: the button that opens the chosen file
    QT_TRANSLATE_NOOP("QPlatformTheme", "Open"),
    //: Qt's file picker: the button that saves under the chosen name
    QT_TRANSLATE_NOOP("QPlatformTheme", "Save"),
    //: Qt's file picker: the button that closes it without a file
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    //: Qt's file picker: the label of the name typed for a file to save
    QT_TRANSLATE_NOOP("FileDialog", "File name"),
    //: Qt's file picker: the label of the file types shown
    QT_TRANSLATE_NOOP("FileDialog", "Filter"),
};

std::mutex catalogueMutex;
std::unique_ptr<QTranslator> installedTranslator;
// Qt's own texts in the installed language (its dialogs' buttons and labels); null for English,
// or where the system has no catalogue of Qt's for the language.
std::unique_ptr<QTranslator> installedQtTranslator;
// The default locale before the first catalogue was installed, given back by uninstall().
std::optional<QLocale> localeBefore;

} // namespace

QString TranslationCatalogue::resourcePath(const QString &language)
{
    return QStringLiteral(":/i18n/mivra_%1.qm").arg(language);
}

QLocale TranslationCatalogue::numberLocale(const QLocale &locale)
{
    // The practice is Dominican: Spanish amounts read "RD$ 1,500.00" whatever Spanish-speaking
    // country the desktop is set to.
    if (locale.language() == QLocale::Spanish)
        return QLocale(QLocale::Spanish, QLocale::DominicanRepublic);
    return locale;
}

bool TranslationCatalogue::install(const QLocale &locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    const QString path = resourcePath(language);
    if (language.isEmpty() || !QFile::exists(path))
        return false;

    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return false;

    // Qt's catalogue from the system's translations folder; installed first, so the
    // application's own texts win where both carry one.
    auto qtTranslator = std::make_unique<QTranslator>();
    if (language == QLatin1String("en")
        || !qtTranslator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qtTranslator.reset();

    const std::lock_guard lock(catalogueMutex);
    if (installedTranslator)
        QCoreApplication::removeTranslator(installedTranslator.get());
    else
        localeBefore = QLocale();
    if (installedQtTranslator)
        QCoreApplication::removeTranslator(installedQtTranslator.get());
    installedQtTranslator = std::move(qtTranslator);
    if (installedQtTranslator)
        QCoreApplication::installTranslator(installedQtTranslator.get());
    installedTranslator = std::move(translator);
    QCoreApplication::installTranslator(installedTranslator.get());
    QLocale::setDefault(numberLocale(locale));
    return true;
}

void TranslationCatalogue::uninstall()
{
    const std::lock_guard lock(catalogueMutex);
    if (installedTranslator) {
        QCoreApplication::removeTranslator(installedTranslator.get());
        installedTranslator.reset();
    }
    if (installedQtTranslator) {
        QCoreApplication::removeTranslator(installedQtTranslator.get());
        installedQtTranslator.reset();
    }
    if (localeBefore) {
        QLocale::setDefault(*localeBefore);
        localeBefore.reset();
    }
}

} // namespace mivra
