#pragma once

#include "Domain/Calendar.h"
#include "Domain/VisitRevision.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace mivra {

// The decisions of the storage optimisation run that need neither rows nor files of their own:
// which files no row refers to, which files are still too young to remove, and which revisions of
// one visit go.
namespace StorageOptimizationRules {

// The form in which a stored relative path and a file found on disk are compared: "." and empty
// components dropped, Unicode composed (NFC) and case folded, so one file named by a row in
// another case or Unicode form is still recognised as referenced.
QString comparablePath(const QString &relativePath);

// The paths on disk that no referenced path names, compared in comparablePath() form. A file
// that matches any referenced path in that form is kept.
QSet<QString> unreferencedPaths(const QSet<QString> &onDisk, const QSet<QString> &referenced);

// Whether the file was created or modified (the later of the two) less than `graceSeconds`
// before `now`. False for a grace of 0 or less, and for a file whose dates cannot be read.
bool isWithinGracePeriod(const QString &path, const QDateTime &now, double graceSeconds);

// The revisions of one visit (newest createdAt first) that go: the original always stays and marks
// no day; of the others, the newest of each calendar day stays. The original is the creation
// revision, or, for a visit without one, its oldest revision.
QList<QUuid> revisionsToPrune(const QList<VisitRevision> &newestFirst, const Calendar &calendar);

} // namespace StorageOptimizationRules
} // namespace mivra
