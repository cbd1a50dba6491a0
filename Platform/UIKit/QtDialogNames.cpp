#include "UIKit/QtDialogNames.h"

#include <QChildEvent>
#include <QMimeDatabase>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <functional>

namespace mivra {

namespace {

bool isQtFilePicker(const QObject *object)
{
    return object->inherits("QQuickFileDialogImpl") || object->inherits("QQuickFolderDialogImpl");
}

// The picker's whole surface: its header and footer lie beside its content, under one item.
QQuickItem *wholePicker(const QObject *picker)
{
    auto *item = picker->property("contentItem").value<QQuickItem *>();
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item;
}

void eachPickerItem(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    visit(item);
    for (QQuickItem *child : item->childItems())
        eachPickerItem(child, visit);
}

// The item's name for assistive technology (its attached Accessible.name), in the context of the
// file that made it, which imports the type.
void nameForReader(QQuickItem *item, const QString &name)
{
    if (!item)
        return;
    QQmlProperty property(item, QStringLiteral("Accessible.name"), qmlContext(item));
    if (property.isValid() && property.read().toString() != name)
        property.write(name);
}

} // namespace

void QtDialogNames::follow(QQuickWindow &window)
{
    // Qt makes a picker the first time it is opened, and makes it a child of its window then.
    window.installEventFilter(new QtDialogNames(&window));
}

QString QtDialogNames::rowName(const QString &fileName, const QString &localPath, bool isFolder)
{
    if (isFolder) {
        //: A folder's row in the file picker, for a screen reader: %1 is the folder's name
        return tr("%1, folder").arg(fileName);
    }
    // The kind as the desktop names it, in the language of the desktop's file type catalogue.
    QString kind = QMimeDatabase().mimeTypeForFile(localPath, QMimeDatabase::MatchExtension).comment();
    if (kind.isEmpty()) {
        //: The kind of a file of a type nobody knows, in the file picker's row for a screen reader
        kind = tr("file");
    }
    //: A file's row in the file picker, for a screen reader: %1 is the file's name, %2 its kind
    return tr("%1, %2").arg(fileName, kind);
}

bool QtDialogNames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (isQtFilePicker(child))
            name(child);
    }
    return QObject::eventFilter(watched, event);
}

void QtDialogNames::name(QObject *picker)
{
    QQuickItem *surface = wholePicker(picker);
    if (!surface)
        return;
    eachPickerItem(surface, [&](QQuickItem *item) {
        if (item->inherits("QQuickFolderBreadcrumbBar")) {
            //: The file picker's row of the folders down to the one shown, for a screen reader
            nameForReader(item, tr("Folder path"));
            //: The file picker's button that shows the folder above, for a screen reader
            nameForReader(item->property("upButton").value<QQuickItem *>(), tr("Up one folder"));
            //: The file picker's field where a folder or file can be typed, for a screen reader
            nameForReader(item->property("textField").value<QQuickItem *>(), tr("Location"));
        } else if (item->inherits("QQuickDialogButtonBox")) {
            //: The file picker's group of its Open (or Save) and Cancel buttons, for a screen reader
            nameForReader(item, tr("Dialog buttons"));
        } else if (item->inherits("QQuickComboBox")) {
            // The list of file types, and the field inside it that shows the one chosen.
            //: The file picker's choice of the kinds of file it lists, for a screen reader
            const QString fileTypes = tr("File types");
            nameForReader(item, fileTypes);
            nameForReader(item->property("contentItem").value<QQuickItem *>(), fileTypes);
        } else if (item->objectName() == QLatin1String("fileNameTextField")) {
            //: The save dialog's field for the name of the file to write, for a screen reader
            nameForReader(item, tr("File name"));
        } else if (item->inherits("QQuickListView")) {
            // The rows are made as the folder is read and scrolled: each is named as it comes.
            auto *rows = item->property("contentItem").value<QQuickItem *>();
            if (!rows)
                return;
            connect(rows, &QQuickItem::childrenChanged, this, [rows] { nameRows(*rows); });
            nameRows(*rows);
        }
    });
}

void QtDialogNames::nameRows(QQuickItem &rows)
{
    for (QQuickItem *row : rows.childItems()) {
        const QVariant fileName = row->property("fileName");
        if (!fileName.isValid())
            continue;
        const QVariant isFolder = row->property("fileIsDir");
        const QUrl url = row->property("fileUrl").toUrl();
        // A folder picker's rows are folders only.
        nameForReader(row, rowName(fileName.toString(), url.toLocalFile(), !isFolder.isValid() || isFolder.toBool()));
    }
}

} // namespace mivra
