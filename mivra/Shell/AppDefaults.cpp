/*
 * Looks a key up in QSettings first and in a process-wide table of fallbacks second. The typed
 * readers go through that one lookup, and a write goes to QSettings alone, so a fallback has to be
 * registered before the first read that relies on it.
 */
#include "Shell/AppDefaults.h"

#include <QHash>
#include <QSettings>

namespace mivra {

namespace {

QHash<QString, QVariant> &registeredDefaults()
{
    static QHash<QString, QVariant> defaults;
    return defaults;
}

} // namespace

AppDefaults::AppDefaults(QSettings &settings)
    : m_settings(settings)
{
}

void AppDefaults::registerAppDefaults()
{
    registerDefault(QString::fromLatin1(appAppearance), QStringLiteral("system"));
    registerDefault(QString::fromLatin1(selectedLanguage), QStringLiteral("system"));
    registerDefault(QString::fromLatin1(readingPausedByDoctor), false);
}

void AppDefaults::registerDefault(const QString &key, const QVariant &value)
{
    registeredDefaults().insert(key, value);
}

QVariant AppDefaults::value(const QString &key) const
{
    if (m_settings.contains(key))
        return m_settings.value(key);
    return registeredDefaults().value(key);
}

bool AppDefaults::boolValue(const QString &key) const
{
    // INI files give text back ("true"); QVariant reads both forms.
    return value(key).toBool();
}

QString AppDefaults::textValue(const QString &key) const
{
    return value(key).toString();
}

void AppDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // Written out at once, so a process started right afterwards, as in a relaunch for a new
    // language, reads the new value.
    m_settings.sync();
}

} // namespace mivra
