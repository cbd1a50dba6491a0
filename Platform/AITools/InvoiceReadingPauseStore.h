#pragma once

#include <QObject>

namespace mivra {

// The doctor's switch that stops background invoice reading, kept across launches in the user
// settings under "insurance.reading.pausedByDoctor" (nothing stored reads as not paused).
// Lives on the main thread.
class InvoiceReadingPauseStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPausedByDoctor READ isPausedByDoctor WRITE setPausedByDoctor NOTIFY isPausedByDoctorChanged)

public:
    static constexpr const char *settingsKey = "insurance.reading.pausedByDoctor";

    // Reads the stored switch.
    explicit InvoiceReadingPauseStore(QObject *parent = nullptr);

    bool isPausedByDoctor() const { return m_paused; }
    // Changes the value only; nothing is stored.
    void setPausedByDoctor(bool paused);

    // Each changes and stores the switch only when it is not already in that position.
    void pause();
    void resume();

signals:
    void isPausedByDoctorChanged();

private:
    void store(bool paused);

    bool m_paused = false;
};

} // namespace mivra
