#pragma once

#include "AITools/InvoiceAccountStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The connect-account sheet of the insurance screens over an account store of its own: it
// reports each account that becomes connected, and stops a connection still being set up when
// the sheet closes.
class ConnectAccountSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by InsuranceHub")
    Q_MOC_INCLUDE("AITools/InvoiceAccountStore.h")
    Q_PROPERTY(mivra::InvoiceAccountStore *store READ store CONSTANT)

public:
    // Takes `store` (a fresh one when none is given) as its child.
    explicit ConnectAccountSheetModel(InvoiceAccountStore *store, QObject *parent = nullptr);

    InvoiceAccountStore *store() const { return m_store; }

    // The sheet closed, however it closed.
    Q_INVOKABLE void close();

signals:
    // An account became connected.
    void availabilityChanged();

private:
    void compareStates();

    InvoiceAccountStore *m_store;
    InvoiceAccountStore::State m_claude;
    InvoiceAccountStore::State m_chatGPT;
    bool m_closed = false;
};

} // namespace mivra
