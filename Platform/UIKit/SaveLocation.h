#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// Where file pickers start, never in the application's working folder: in the folder where the
// doctor last chose a file of the same kind (remembered across launches), else in the desktop's
// folder for it (Pictures for "pictures" and "invoices", Documents for every other kind), else in
// the home folder. Suggested names are taken as file names, never parsed as part of a URL ("#",
// "%", spaces). GUI thread.
class SaveLocation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The folder a picker for `kind` ("pictures", "invoices", "documents", "archives", ...) opens in.
    Q_INVOKABLE static QUrl folder(const QString &kind);
    // Remembers the folder of `file` (a file chosen in a picker for `kind`; a folder is kept as is).
    Q_INVOKABLE static void remember(const QString &kind, const QUrl &file);
    // `fileName` in the folder of `kind`, as a save picker first offers it.
    Q_INVOKABLE static QUrl suggested(const QString &fileName, const QString &kind = QStringLiteral("documents"));
    // The name of `file` in the folder of `kind`.
    Q_INVOKABLE static QUrl placed(const QUrl &file, const QString &kind);
};

} // namespace mivra
