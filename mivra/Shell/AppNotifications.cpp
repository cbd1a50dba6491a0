#include "Shell/AppNotifications.h"

namespace mivra {

AppNotifications &AppNotifications::shared()
{
    static AppNotifications notifications;
    return notifications;
}

void AppNotifications::post(Name name, const QVariant &object)
{
    Q_EMIT posted(name, object);
}

} // namespace mivra
