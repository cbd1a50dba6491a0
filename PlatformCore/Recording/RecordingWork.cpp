#include "Recording/RecordingWork.h"

#include <QMetaObject>

namespace mivra {

RecordingWork::RecordingWork()
{
    m_pool.setMaxThreadCount(1); // one job at a time, in order
    m_pool.setObjectName(QStringLiteral("RecordingWork"));
}

RecordingWork::~RecordingWork()
{
    m_pool.waitForDone();
}

void RecordingWork::deliver(const QPointer<QObject> &context, std::function<void()> then)
{
    // The context outlives the job (see the header): a result posted to it goes with it.
    if (!context) {
        --m_unfinished;
        return;
    }
    QMetaObject::invokeMethod(
        context.data(),
        [this, then = std::move(then)] {
            then();
            --m_unfinished;
        },
        Qt::QueuedConnection);
}

} // namespace mivra
