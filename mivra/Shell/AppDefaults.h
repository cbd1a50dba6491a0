#pragma once

#include <QString>
#include <QVariant>

class QSettings;

namespace mivra {

// The user's settings with the application's registered fallbacks beneath them: a value stored
// in QSettings always wins; a key never stored reads as its registered fallback, and a key with
// neither reads as empty. The fallbacks live only in this process and are registered anew at
// every launch. Main thread only, like QSettings' default instance.
class AppDefaults
{
public:
    static constexpr char onboardingCompleted[] = "mivra.onboardingCompleted";
    static constexpr char selectedLanguage[] = "selectedLanguage"; // "system", "en" or "es"
    static constexpr char appAppearance[] = "appAppearance";       // "system", "light" or "dark"
    static constexpr char readingPausedByDoctor[] = "insurance.reading.pausedByDoctor";

    // Over `settings`, which must outlive this object.
    explicit AppDefaults(QSettings &settings);

    // The launch's fallbacks: appearance and language follow the system, invoice reading is not
    // paused. Registered once in main().
    static void registerAppDefaults();
    // Replaces the fallback of one key (for the launch and for tests).
    static void registerDefault(const QString &key, const QVariant &value);

    QVariant value(const QString &key) const;
    bool boolValue(const QString &key) const;
    QString textValue(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

private:
    QSettings &m_settings;
};

} // namespace mivra
