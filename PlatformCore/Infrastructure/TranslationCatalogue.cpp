#include "Infrastructure/TranslationCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <memory>
#include <mutex>

namespace mivra {

namespace {

std::mutex catalogueMutex;
std::unique_ptr<QTranslator> installedTranslator;

} // namespace

QString TranslationCatalogue::resourcePath(const QString &language)
{
    return QStringLiteral(":/i18n/mivra_%1.qm").arg(language);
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

    const std::lock_guard lock(catalogueMutex);
    if (installedTranslator)
        QCoreApplication::removeTranslator(installedTranslator.get());
    installedTranslator = std::move(translator);
    QCoreApplication::installTranslator(installedTranslator.get());
    QLocale::setDefault(locale);
    return true;
}

void TranslationCatalogue::uninstall()
{
    const std::lock_guard lock(catalogueMutex);
    if (installedTranslator) {
        QCoreApplication::removeTranslator(installedTranslator.get());
        installedTranslator.reset();
    }
}

} // namespace mivra
