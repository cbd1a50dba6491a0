#include "UIKit/ModalDialogs.h"

#include <QByteArray>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

namespace mivra {

namespace {

// QQuickPopup::ClosePolicy's CloseOnEscape: a press or release outside closes nothing.
constexpr int closeOnEscapeOnly = 0x10;

// Each type is looked up once: the dialogs are searched for at every press and key. By its name,
// not its meta-object's address: a QML type's meta-object goes with the type (an engine that goes,
// a component dropped from the cache), and another type's may come at the same address; a QML
// type's name is never given twice.
bool isDialogType(const QMetaObject *type)
{
    static QHash<QByteArray, bool> known;
    const char *name = type->className();
    const auto found = known.constFind(QByteArray::fromRawData(name, qstrlen(name)));
    if (found != known.cend())
        return *found;
    bool dialog = false;
    for (const QMetaObject *base = type; base && !dialog; base = base->superClass())
        dialog = qstrcmp(base->className(), "QQuickAbstractDialog") == 0;
    known.insert(QByteArray(name), dialog);
    return dialog;
}

void collectDialogs(const QObject *parent, QList<QPointer<QObject>> &found)
{
    for (QObject *child : parent->children()) {
        if (isDialogType(child->metaObject()))
            found.append(child);
        collectDialogs(child, found);
    }
}

// What a press, a key or a drop does first: the dialogs are searched for again then, since one
// may have been made (a screen loaded) since the last.
bool beginsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::DragEnter:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool continuesInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyRelease:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// The window an input event is for: the window itself, or (shortcuts) its focused item's.
QWindow *inputWindow(QObject *watched)
{
    if (watched->isWindowType())
        return static_cast<QWindow *>(watched);
    if (auto *item = qobject_cast<QQuickItem *>(watched))
        return item->window();
    return QGuiApplication::focusWindow();
}

} // namespace

void ModalDialogs::install()
{
    static ModalDialogs *filter = [] {
        auto *installed = new ModalDialogs;
        installed->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(installed);
        return installed;
    }();
    Q_UNUSED(filter);
}

bool ModalDialogs::isQtDialog(const QObject *object)
{
    if (!object || !object->inherits("QQuickDialog"))
        return false;
    // Qt Quick Dialogs' implementations (QQuickFileDialogImpl, QQuickFolderDialogImpl,
    // QQuickMessageDialogImpl, ...), under the QML type of their style's file.
    for (const QMetaObject *type = object->metaObject(); type; type = type->superClass()) {
        if (QByteArray(type->className()).endsWith("DialogImpl"))
            return true;
    }
    return false;
}

void ModalDialogs::block(QObject *dialog)
{
    dialog->setProperty("modal", true);
    dialog->setProperty("closePolicy", closeOnEscapeOnly);
}

bool ModalDialogs::isDialog(const QObject *object)
{
    return object && isDialogType(object->metaObject());
}

QList<QPointer<QObject>> &ModalDialogs::knownDialogs()
{
    static QList<QPointer<QObject>> dialogs;
    return dialogs;
}

void ModalDialogs::findDialogs()
{
    QList<QPointer<QObject>> &dialogs = knownDialogs();
    dialogs.clear();
    for (QWindow *window : QGuiApplication::allWindows())
        collectDialogs(window, dialogs);
}

bool ModalDialogs::isBlockedByDesktopDialog(const QWindow *window)
{
    if (!window)
        return false;
    for (const QPointer<QObject> &dialog : std::as_const(knownDialogs())) {
        if (!dialog || !dialog->property("visible").toBool())
            continue;
        const auto *over = dialog->property("parentWindow").value<QWindow *>();
        const bool everyWindow = !over || dialog->property("modality").toInt() == Qt::ApplicationModal;
        if (over != window && !everyWindow)
            continue;
        // Qt's own dialog is a modal popup of the window, which takes the input itself.
        const QWindow *host = over ? over : window;
        bool qtsOwnShown = false;
        for (const QObject *child : host->children())
            qtsOwnShown = qtsOwnShown || (isQtDialog(child) && child->property("visible").toBool());
        if (!qtsOwnShown)
            return true;
    }
    return false;
}

bool ModalDialogs::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Qt moves its dialog into the window it opens over just before it opens it.
    if (type == QEvent::ChildAdded && watched->isWindowType()) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (isQtDialog(child))
            block(child);
        return QObject::eventFilter(watched, event);
    }
    // Input reaches a window first, then its window hands it to its items; shortcuts go to the
    // focused item (or the shortcut) directly.
    const bool shortcut = type == QEvent::ShortcutOverride || type == QEvent::Shortcut;
    const bool begins = beginsInput(type);
    if ((!begins && !continuesInput(type)) || (!shortcut && !watched->isWindowType()))
        return QObject::eventFilter(watched, event);
    if (begins)
        findDialogs();
    if (!isBlockedByDesktopDialog(inputWindow(watched)))
        return QObject::eventFilter(watched, event);
    // Taken here: an accepted override keeps the key from every shortcut; a refused drag tells
    // its source that nothing was dropped.
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
        event->ignore();
    else
        event->accept();
    return true;
}

} // namespace mivra
