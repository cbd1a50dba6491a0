#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// One invoice page drawn scaled to fit the item, its aspect ratio kept, turned clockwise by
// whole quarter turns. Its implicit size is the turned page's pixel size.
class InvoicePageImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(int quarterTurns READ quarterTurns WRITE setQuarterTurns NOTIFY quarterTurnsChanged)

public:
    explicit InvoicePageImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    int quarterTurns() const { return m_quarterTurns; }
    void setQuarterTurns(int turns);

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void quarterTurnsChanged();

private:
    void updateImplicitSize();

    QImage m_image;
    int m_quarterTurns = 0;
};

} // namespace mivra
