#pragma once

#include <QObject>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace mivra {

// Names for assistive technology in Qt's own file and folder pickers (Qt Quick's, shown where no
// desktop portal serves one), whose rows, folder path, buttons, file types and text fields Qt leaves
// nameless, so a screen reader would say "list item" or "text" alone: each file row says its file
// name and kind ("scan.pdf, PDF document"; "Invoices, folder"), the file-name field of a save
// dialog says what it is. GUI thread.
class QtDialogNames : public QObject
{
    Q_OBJECT
public:
    // Every such picker that `window` shows from now on, as its rows come and go.
    static void follow(QQuickWindow &window);

    // What a file row of a picker is named: its file name and its kind.
    static QString rowName(const QString &fileName, const QString &localPath, bool isFolder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void name(QObject *picker);
    static void nameRows(QQuickItem &rows);
};

} // namespace mivra
