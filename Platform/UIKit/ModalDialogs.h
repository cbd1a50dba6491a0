#pragma once

#include <QObject>

namespace mivra {

// Qt's own file, folder and message dialogs (what FileDialog shows where the desktop serves no
// picker) are popups in the window they open over, and Qt 6.4 opens them non-modal whatever the
// dialog's modality: a click beside one reached the control under it (a form's Close, the
// sidebar). Each is made modal as Qt places it in its window, so it blocks the window behind it
// and stays open until answered, as the desktop's own dialogs do: a click beside it does nothing.
// GUI thread.
class ModalDialogs : public QObject
{
public:
    // Once, after the application object: watches every window for Qt's dialogs.
    static void install();

    // Whether the object is one of Qt Quick Dialogs' own dialogs (not one of the application's).
    static bool isQtDialog(const QObject *object);
    // Makes such a dialog block its window: modal, closed only by its buttons or Escape.
    static void block(QObject *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace mivra
