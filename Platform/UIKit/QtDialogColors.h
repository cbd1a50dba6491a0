#pragma once

#include <QObject>

class QQuickWindow;

namespace mivra {

// Qt's own file and folder pickers (Qt Quick's, shown where no desktop portal serves one) in the
// scheme's colours. Most of them follow the palette, two parts do not: the folder path is drawn on
// a field that is always white (light text on white in dark), and the current row's text takes
// the colour for text on the accent, on a pale tint of the accent. GUI thread.
class QtDialogColors : public QObject
{
    Q_OBJECT
public:
    // Every such picker that `window` shows from now on, in the colours of the scheme, also when
    // the scheme changes while it is open.
    static void follow(QQuickWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void apply(QObject *picker);
};

} // namespace mivra
