/*
 * Keeps the pause switch in memory and mirrors it to QSettings. pause() and resume() go through
 * store(), which updates the member and emits the signal before writing the setting, while
 * setPausedByDoctor() alone leaves the settings untouched.
 */
#include "AITools/InvoiceReadingPauseStore.h"

#include <QSettings>

namespace mivra {

InvoiceReadingPauseStore::InvoiceReadingPauseStore(QObject *parent)
    : QObject(parent)
    , m_paused(QSettings().value(QLatin1String(settingsKey), false).toBool())
{
}

void InvoiceReadingPauseStore::setPausedByDoctor(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit isPausedByDoctorChanged();
}

void InvoiceReadingPauseStore::pause()
{
    if (!m_paused)
        store(true);
}

void InvoiceReadingPauseStore::resume()
{
    if (m_paused)
        store(false);
}

void InvoiceReadingPauseStore::store(bool paused)
{
    setPausedByDoctor(paused);
    QSettings().setValue(QLatin1String(settingsKey), paused);
}

} // namespace mivra
