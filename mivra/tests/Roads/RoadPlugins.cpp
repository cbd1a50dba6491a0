// The application's QML modules, imported as the executable imports them.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_PatientDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_FollowUpsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_RecordingsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ArchivePlugin)
