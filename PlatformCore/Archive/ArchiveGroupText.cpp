#include "Archive/ArchiveGroupText.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace mivra {

QString ArchiveGroupText::title(ArchiveContentGroup group)
{
    switch (group) {
    case ArchiveContentGroup::patientsVisitsAgenda:
        //: Archive content group
        return QCoreApplication::translate("Mivra", "Patients, Visits & Agenda");
    case ArchiveContentGroup::visitAttachments:
        //: Archive content group
        return QCoreApplication::translate("Mivra", "Visit Attachments");
    case ArchiveContentGroup::insuranceInvoices:
        //: Archive content group
        return QCoreApplication::translate("Mivra", "Insurance Invoices");
    case ArchiveContentGroup::insuranceReports:
        //: Archive content group
        return QCoreApplication::translate("Mivra", "Insurance Reports");
    case ArchiveContentGroup::recordingAudio:
        //: Archive content group
        return QCoreApplication::translate("Mivra", "Recording Audio");
    }
    return {};
}

QString ArchiveGroupText::hint(ArchiveContentGroup group)
{
    switch (group) {
    case ArchiveContentGroup::patientsVisitsAgenda:
        //: Required clinical backup contents
        return QCoreApplication::translate("Mivra", "Clinical records, notes and transcripts, timelines, reminders, your practice profile.");
    case ArchiveContentGroup::visitAttachments:
        //: Visit attachment export hint
        return QCoreApplication::translate("Mivra", "Files added to visits.");
    case ArchiveContentGroup::insuranceInvoices:
        //: Invoice export hint
        return QCoreApplication::translate("Mivra", "Invoice images and their claim details.");
    case ArchiveContentGroup::insuranceReports:
        //: Report export hint
        return QCoreApplication::translate("Mivra", "Claim reports sent to insurers, with payment status.");
    case ArchiveContentGroup::recordingAudio:
        //: Recording audio export hint
        return QCoreApplication::translate("Mivra", "Audio files only. Transcripts and visit notes remain included.");
    }
    return {};
}

QString ArchiveGroupText::patients(qint64 count)
{
    //: A count of patients in the archive sheets' sentences, such as "Exported 1 patient, 3 visits, …"
    return QCoreApplication::translate("Mivra", "%Ln patient(s)", nullptr, pluralCount(count));
}

QString ArchiveGroupText::visits(qint64 count)
{
    //: A count of visits in the archive sheets' sentences
    return QCoreApplication::translate("Mivra", "%Ln visit(s)", nullptr, pluralCount(count));
}

QString ArchiveGroupText::attachments(qint64 count)
{
    //: A count of visit attachments in the export's summary
    return QCoreApplication::translate("Mivra", "%Ln attachment(s)", nullptr, pluralCount(count));
}

QString ArchiveGroupText::invoices(qint64 count)
{
    //: A count of insurance invoices in the export's summary
    return QCoreApplication::translate("Mivra", "%Ln invoice(s)", nullptr, pluralCount(count));
}

int ArchiveGroupText::pluralCount(qint64 count)
{
    return int(std::clamp(count, qint64(0), qint64(INT_MAX)));
}

} // namespace mivra
