#pragma once

#include "Insurance/InsuranceHub.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mivra {

class MivraContainer;

// The insurance screens' entry point for the main window: it makes the hub of the insurance
// destination, with the services it needs resolved once from the container.
class InsuranceScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    explicit InsuranceScreens(InsuranceHub::Services services, QObject *parent = nullptr);
    static InsuranceHub::Services servicesFrom(const MivraContainer &container);

    // A new hub owned by `owner` (the hub's screen).
    Q_INVOKABLE mivra::InsuranceHub *makeHub(QObject *owner);

private:
    InsuranceHub::Services m_services;
};

} // namespace mivra
