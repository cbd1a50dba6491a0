#pragma once

#include "Migrations/MigrationProgress.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// What the window shown while the database opens says when an update moves the practice's files
// (minutes with tens of gigabytes): how far the move has come, in files and in the share of the
// bytes moved. Fed snapshots of MigrationProgress by start-up. Main thread.
class StartupProgressViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by start-up")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    // 0 to 1: the share of the bytes to move that have moved.
    Q_PROPERTY(double fraction READ fraction NOTIFY progressChanged)
    // "42% · 120 of 310 files".
    Q_PROPERTY(QString detail READ detail NOTIFY progressChanged)

public:
    explicit StartupProgressViewModel(QObject *parent = nullptr);

    // Whether a snapshot is worth a window: a move of files under way.
    static bool isWorthShowing(const MigrationProgress::Snapshot &snapshot);

    void update(const MigrationProgress::Snapshot &snapshot);

    QString title() const;
    QString message() const;
    double fraction() const;
    QString detail() const;

Q_SIGNALS:
    void progressChanged();

private:
    MigrationProgress::Snapshot m_snapshot;
};

} // namespace mivra
