#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace mivra {

class ImportProgress;

// The one settings coordinator of the run: through it the archive import hands its progress to
// every settings page, which shows it over itself while it is set. Main thread.
class SettingsCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingsCoordinator::shared()")
    Q_MOC_INCLUDE("Settings/ImportProgress.h")

    // Notifies on every assignment.
    Q_PROPERTY(mivra::ImportProgress *importProgress READ importProgress NOTIFY importProgressChanged)

public:
    static SettingsCoordinator *shared();

    ImportProgress *importProgress() const;
    // Set when an import starts, cleared (nullptr) when it ends; the caller owns the progress.
    void setImportProgress(ImportProgress *progress);

Q_SIGNALS:
    void importProgressChanged();

private:
    SettingsCoordinator() = default;

    QPointer<ImportProgress> m_importProgress;
};

} // namespace mivra
