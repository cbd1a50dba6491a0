#pragma once

#include "Tables/SynchronizedTable.h"

#include <QStringView>

#include <vector>

namespace mivra {

// The twelve tables that travel between the doctor's devices, parents first: the order in which
// their records are sent and applied.
namespace SynchronizedTables {

const SynchronizedTable &PatientSynchronized();
const SynchronizedTable &VisitSynchronized();
const SynchronizedTable &VisitRevisionSynchronized();
const SynchronizedTable &VisitAttachmentSynchronized();
const SynchronizedTable &InsuranceInvoiceSynchronized();
const SynchronizedTable &ProviderProfileSynchronized();
const SynchronizedTable &ActionItemSynchronized();
const SynchronizedTable &RecordingSynchronized();
const SynchronizedTable &RecordingAudioPayloadSynchronized();
const SynchronizedTable &ClinicalTimelineSynchronized();
const SynchronizedTable &ClaimReportSynchronized();
const SynchronizedTable &CustomTimelineTemplateSynchronized();

} // namespace SynchronizedTables

// The twelve, built once on first use (safely under concurrent first use), never changed.
const std::vector<const SynchronizedTable *> &synchronizedTables();

// The first description whose table name equals a record type; nothing for any other type.
const SynchronizedTable *synchronizedTable(QStringView recordType);
// Its position in synchronizedTables(); -1 for none.
int synchronizedTableIndex(QStringView recordType);

} // namespace mivra
