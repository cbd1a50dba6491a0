#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// How far a running archive import has come, as the import advances it: the phase, and while
// importing, how many of the archive's patients are in. Each property notifies only when its
// value changes. Main thread.
//
// The settings page shows it over itself. The archive import reports a plain progress value on
// its own layer; the page's import row copies it here (SettingsScreens::makeArchiveImport).
class ImportProgress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the archive import")

    Q_PROPERTY(mivra::ImportProgress::Phase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // The phase's case name, for the screens.
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(int totalPatients READ totalPatients WRITE setTotalPatients NOTIFY totalPatientsChanged)
    Q_PROPERTY(int completedPatients READ completedPatients WRITE setCompletedPatients NOTIFY completedPatientsChanged)

public:
    enum class Phase { decompressing, verifying, importing, done };
    Q_ENUM(Phase)

    explicit ImportProgress(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    QString phaseName() const;
    int totalPatients() const { return m_totalPatients; }
    void setTotalPatients(int total);
    int completedPatients() const { return m_completedPatients; }
    void setCompletedPatients(int completed);

Q_SIGNALS:
    void phaseChanged();
    void totalPatientsChanged();
    void completedPatientsChanged();

private:
    Phase m_phase = Phase::decompressing;
    int m_totalPatients = 0;
    int m_completedPatients = 0;
};

} // namespace mivra
