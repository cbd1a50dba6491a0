/*
 * Watches an account store and reports each change of an account into the connected state, by
 * comparing the store's current states with the ones last seen. Closing silences the reports for
 * good and cancels a connection in progress.
 */
#include "Insurance/ConnectAccountSheetModel.h"

namespace mivra {

ConnectAccountSheetModel::ConnectAccountSheetModel(InvoiceAccountStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store ? store : new InvoiceAccountStore())
{
    m_store->setParent(this);
    // Read before connecting the signal, so accounts that are connected from the start are not
    // reported as new.
    m_claude = m_store->state(ConnectedInvoiceEngine::claude);
    m_chatGPT = m_store->state(ConnectedInvoiceEngine::codex);
    connect(m_store, &InvoiceAccountStore::statesChanged, this, &ConnectAccountSheetModel::compareStates);
}

void ConnectAccountSheetModel::compareStates()
{
    const auto becameConnected = [](InvoiceAccountStore::State &known, const InvoiceAccountStore::State &now) {
        const bool connected = known.status != InvoiceAccountStore::Status::connected
                            && now.status == InvoiceAccountStore::Status::connected;
        // The known state is updated on every call, so one connection is reported once, and again
        // only after a disconnect.
        known = now;
        return connected;
    };
    const bool claude = becameConnected(m_claude, m_store->state(ConnectedInvoiceEngine::claude));
    const bool chatGPT = becameConnected(m_chatGPT, m_store->state(ConnectedInvoiceEngine::codex));
    if (m_closed)
        return;
    if (claude)
        emit availabilityChanged();
    if (chatGPT)
        emit availabilityChanged();
}

void ConnectAccountSheetModel::close()
{
    if (m_closed)
        return;
    // Set before cancelling, so state changes caused by the cancel are not reported.
    m_closed = true;
    if (const std::optional<ConnectedInvoiceEngine> vendor = m_store->connectingVendor())
        m_store->cancelConnection(*vendor);
}

} // namespace mivra
