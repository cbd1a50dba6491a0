#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Where a save picker first offers a suggested file: in the doctor's home folder, a place they can
// write to. The name is taken as a file name, never parsed as part of a URL ("#", "%", spaces).
class SaveLocation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QUrl suggested(const QString &fileName);
};

} // namespace mivra
