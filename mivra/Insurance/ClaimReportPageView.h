#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace mivra {

class ClaimReportController;

// The live preview of a claim report page: the page the export writes, drawn at the item's width
// (its implicit size is the page's, in points) and redrawn whenever a field or the claims change.
class ClaimReportPageView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Insurance/ClaimReportController.h")
    Q_PROPERTY(mivra::ClaimReportController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit ClaimReportPageView(QQuickItem *parent = nullptr);

    ClaimReportController *controller() const { return m_controller; }
    void setController(ClaimReportController *controller);

    void paint(QPainter *painter) override;

signals:
    void controllerChanged();

private:
    QPointer<ClaimReportController> m_controller;
};

} // namespace mivra
