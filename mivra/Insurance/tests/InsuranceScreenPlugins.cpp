// The QML modules the insurance screens draw with, imported as the executable imports them.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Mivra_InsurancePlugin)
Q_IMPORT_QML_PLUGIN(Mivra_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ClaimsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_HomePlugin)
