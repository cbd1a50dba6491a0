/*
 * Creates the run's single coordinator on first use and carries the current import progress,
 * storing the pointer before signalling so that listeners read the new one.
 */
#include "Settings/SettingsCoordinator.h"

#include "Settings/ImportProgress.h"

#include <QQmlEngine>

namespace mivra {

SettingsCoordinator *SettingsCoordinator::shared()
{
    // Never released: it lives for the whole run.
    static SettingsCoordinator *const coordinator = [] {
        auto *made = new SettingsCoordinator();
        // The object has no parent, so the engine could otherwise claim and collect it after an
        // invokable method returned it.
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        return made;
    }();
    return coordinator;
}

ImportProgress *SettingsCoordinator::importProgress() const
{
    return m_importProgress;
}

void SettingsCoordinator::setImportProgress(ImportProgress *progress)
{
    m_importProgress = progress;
    Q_EMIT importProgressChanged();
}

} // namespace mivra
