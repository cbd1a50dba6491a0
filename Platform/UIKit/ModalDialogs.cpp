#include "UIKit/ModalDialogs.h"

#include <QByteArray>
#include <QChildEvent>
#include <QCoreApplication>
#include <QMetaObject>

namespace mivra {

namespace {

// QQuickPopup::ClosePolicy's CloseOnEscape: a press or release outside closes nothing.
constexpr int closeOnEscapeOnly = 0x10;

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

bool ModalDialogs::eventFilter(QObject *watched, QEvent *event)
{
    // Qt moves its dialog into the window it opens over just before it opens it.
    if (event->type() == QEvent::ChildAdded && watched->isWindowType()) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (isQtDialog(child))
            block(child);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mivra
