#include "UIKit/SlicedIncubationController.h"

namespace mivra {

SlicedIncubationController::SlicedIncubationController(std::chrono::milliseconds slice, QObject *parent)
    : QObject(parent)
    , m_slice(slice)
{
    // A zero timer fires once the events already queued (input, frames) are handled.
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &SlicedIncubationController::incubateSlice);
}

void SlicedIncubationController::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_next.isActive())
        m_next.start();
}

void SlicedIncubationController::incubateSlice()
{
    if (!engine() || incubatingObjectCount() == 0)
        return;
    incubateFor(int(m_slice.count()));
    if (incubatingObjectCount() > 0)
        m_next.start();
}

} // namespace mivra
