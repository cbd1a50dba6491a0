#include "Settings/SettingsCoordinator.h"

#include "Settings/ArchiveImportProgress.h"

#include <QQmlEngine>

namespace mivra {

SettingsCoordinator *SettingsCoordinator::shared()
{
    // Never released: it lives for the whole run.
    static SettingsCoordinator *const coordinator = [] {
        auto *made = new SettingsCoordinator();
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        return made;
    }();
    return coordinator;
}

ArchiveImportProgress *SettingsCoordinator::importProgress() const
{
    return m_importProgress;
}

void SettingsCoordinator::setImportProgress(ArchiveImportProgress *progress)
{
    m_importProgress = progress;
    Q_EMIT importProgressChanged();
}

} // namespace mivra
