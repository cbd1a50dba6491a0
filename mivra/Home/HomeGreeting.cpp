#include "Home/HomeGreeting.h"

#include <QCoreApplication>

namespace mivra {

QString homeGreeting(const QDateTime &now, const QTimeZone &zone, const std::optional<QString> &doctorName)
{
    const int hour = now.toTimeZone(zone).time().hour();
    QString phrase;
    if (hour < 12)
        //: Home greeting before noon
        phrase = QCoreApplication::translate("HomeView", "Good morning");
    else if (hour < 19)
        //: Home greeting during the afternoon
        phrase = QCoreApplication::translate("HomeView", "Good afternoon");
    else
        //: Home greeting in the evening
        phrase = QCoreApplication::translate("HomeView", "Good evening");
    const QString name = doctorName ? doctorName->trimmed() : QString();
    return name.isEmpty() ? phrase : phrase + QStringLiteral(", ") + name;
}

} // namespace mivra
