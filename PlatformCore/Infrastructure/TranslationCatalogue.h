#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

namespace mivra {

// The application's compiled English and Spanish text catalogues, embedded as resources. English
// texts are the keys, so a text the catalogue lacks shows in English.
class TranslationCatalogue
{
public:
    // Resource path of the compiled catalogue of a language ("es", "en").
    static QString resourcePath(const QString &language);

    // The default locale the texts of `locale`'s language are shown with: Dominican Spanish for
    // any Spanish (comma groups, point decimals), otherwise `locale` itself.
    static QLocale numberLocale(const QLocale &locale);

    // Installs the catalogue for the locale's language on the application, replacing the one
    // installed before, and makes `numberLocale(locale)` the default one, so dates and numbers
    // inside texts follow the texts' language. Returns false, leaving English in place, when no catalogue
    // exists for it.
    static bool install(const QLocale &locale);

    // Back to the English keys and the default locale from before the first install.
    static void uninstall();
};

} // namespace mivra
