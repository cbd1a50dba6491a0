/*
 * Passes a posted request to the connected receivers through one shared object, made on first use.
 */
#include "Shell/AppNotifications.h"

namespace mivra {

AppNotifications &AppNotifications::shared()
{
    static AppNotifications notifications;
    return notifications;
}

void AppNotifications::post(Name name, const QVariant &object, QObject *window)
{
    Q_EMIT posted(name, object, window);
}

} // namespace mivra
