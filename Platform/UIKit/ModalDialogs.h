#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWindow;

namespace mivra {

// Every file, folder or message dialog of Qt Quick Dialogs blocks the window behind it while it is
// open, whichever dialog shows:
// - Qt's own dialogs (what FileDialog shows where the desktop serves no picker) are popups in the
//   window they open over, and Qt 6.4 opens them non-modal whatever the dialog's modality: a click
//   beside one reached the control under it (a form's Close, the sidebar). Each is made modal as
//   Qt places it in its window, and stays open until answered: a click beside it does nothing.
// - The desktop's own chooser (the XDG desktop portal's, where one is installed) is another
//   process's window, and nothing of Qt's modality covers it: clicks, keys and drops reached the
//   window behind it. While such a dialog is open, its window (every window, for an
//   application-modal one) takes no input at all.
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
    // Whether the object is a dialog of Qt Quick Dialogs as QML declares it (FileDialog,
    // FolderDialog, MessageDialog), whichever implementation shows it.
    static bool isDialog(const QObject *object);
    // Whether `window` takes no input now: a dialog that opened over it is shown by the desktop
    // (no dialog of Qt's own is open in the window).
    static bool isBlockedByDesktopDialog(const QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dialogs declared in the application's windows, found again at each press or key.
    static void findDialogs();
    static QList<QPointer<QObject>> &knownDialogs();
};

} // namespace mivra
