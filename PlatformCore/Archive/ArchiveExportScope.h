#pragma once

#include "Domain/EnumText.h"

namespace mivra {

// The five kinds of content of an archive; the first always travels, the other four may be left
// out by the export's scope.
enum class ArchiveContentGroup { patientsVisitsAgenda, visitAttachments, insuranceInvoices, insuranceReports, recordingAudio };

template <>
struct StoredCases<ArchiveContentGroup> {
    static constexpr StoredCase<ArchiveContentGroup> cases[] = {
        {ArchiveContentGroup::patientsVisitsAgenda, u"patientsVisitsAgenda"},
        {ArchiveContentGroup::visitAttachments, u"visitAttachments"},
        {ArchiveContentGroup::insuranceInvoices, u"insuranceInvoices"},
        {ArchiveContentGroup::insuranceReports, u"insuranceReports"},
        {ArchiveContentGroup::recordingAudio, u"recordingAudio"},
    };
};

// Which optional groups one export includes; never stored.
struct ArchiveExportScope {
    bool includeVisitAttachments = true;
    bool includeInsuranceInvoices = true;
    bool includeInsuranceReports = true;
    bool includeRecordingAudio = true;

    static constexpr ArchiveExportScope full() { return {}; }

    constexpr bool includes(ArchiveContentGroup group) const
    {
        switch (group) {
        case ArchiveContentGroup::patientsVisitsAgenda:
            return true;
        case ArchiveContentGroup::visitAttachments:
            return includeVisitAttachments;
        case ArchiveContentGroup::insuranceInvoices:
            return includeInsuranceInvoices;
        case ArchiveContentGroup::insuranceReports:
            return includeInsuranceReports;
        case ArchiveContentGroup::recordingAudio:
            return includeRecordingAudio;
        }
        return false;
    }

    bool operator==(const ArchiveExportScope &) const = default;
};

} // namespace mivra
