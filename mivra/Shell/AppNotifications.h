#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The app-wide requests of menu commands and screens, on one hub: a poster needs no reference to
// any main view, and every main view that exists when a request is posted receives it
// synchronously; a request posted for one window (its menu's command) is for that window's view.
// With no main view (during onboarding or on the lockout screen) a post reaches nobody. Main thread.
class AppNotifications : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("posted through the application's one hub")

public:
    enum class Name {
        createNewPatient,
        openSettings,          // object: optionally the SettingsSection to open
        openAttachmentBrowser,
        openAgenda,
        deleteAllData,
        openInsuranceReports,
        openClaimReports,
        clinicalTimelineDidUpdate,
    };
    Q_ENUM(Name)

    static AppNotifications &shared();

    // Delivered before this returns. `window`: the window it is for; null for every window.
    Q_INVOKABLE void post(mivra::AppNotifications::Name name, const QVariant &object = {}, QObject *window = nullptr);

Q_SIGNALS:
    void posted(mivra::AppNotifications::Name name, const QVariant &object, QObject *window);

private:
    AppNotifications() = default;
};

} // namespace mivra
