#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

#include <chrono>

namespace mivra {

// Builds the objects QML makes asynchronously (a Loader with `asynchronous: true`) on the GUI
// thread in short slices, with the event loop running between two slices. Qt's own window
// controller builds for two thirds of a frame at a time and finishes the object under way past
// that, so a grid of many cards held the window up for longer than a frame; here a slice ends
// after a few milliseconds and the next one comes as soon as pending events and frames are done.
//
// GUI thread. Give it to an engine before any window of that engine is made.
class SlicedIncubationController : public QObject, public QQmlIncubationController
{
public:
    explicit SlicedIncubationController(std::chrono::milliseconds slice = std::chrono::milliseconds(4),
                                        QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void incubateSlice();

    std::chrono::milliseconds m_slice;
    QTimer m_next;
};

} // namespace mivra
