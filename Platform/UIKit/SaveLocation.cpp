#include "UIKit/SaveLocation.h"

#include <QDir>

namespace mivra {

QUrl SaveLocation::suggested(const QString &fileName)
{
    return QUrl::fromLocalFile(QDir::home().filePath(fileName));
}

} // namespace mivra
