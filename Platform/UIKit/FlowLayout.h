#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// A container that wraps its visible children into rows like words (FlowLayoutEngine's rules),
// each child at its implicit size. Its implicit size is what the rows need within its width
// (one row while it has no width). GUI thread.
class FlowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    explicit FlowLayout(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem *child);

    qreal m_spacing = 0;
};

} // namespace mivra
