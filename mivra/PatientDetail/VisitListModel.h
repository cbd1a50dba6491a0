#pragma once

#include "Database/DatabaseObservation.h"
#include "PatientDetail/VisitClaimStatus.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class EditorViewModel;
class InsuranceInvoiceRepository;

// The open patient's visits, newest first, as the patient record's cards and the visit editor's
// rail show them, with each visit's claim state. The claim states of all listed visits are
// observed in one batch, so a claim saved in another window or by sync shows here too; while the
// listed visits change the last states stay. A read that fails gives "unknown", never "no claim",
// so nobody is invited to file a second claim.
class VisitListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the editor model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        VisitIdRole = Qt::UserRole + 1,
        TitleRole,        // type with the visit's number: "Consultation · Visit #3"
        TypeNameRole,     // the type alone
        CardDateRole,     // "Mar 4, 3:30 PM"
        RailDateRole,     // "Mar 4, 2026 · 3:30 PM", or "· draft" for the open visit without notes
        NotesPreviewRole, // the notes as plain text
        HasNotesRole,
        IsOpenRole,       // the visit the editor edits
        ClaimStateRole,   // "loading", "none", "generated", "unfinished" or "unknown"
        ClaimAmountRole,  // "RD$ 1,500 · Humano" or ""
    };

    VisitListModel(EditorViewModel &editor, std::shared_ptr<const InsuranceInvoiceRepository> invoices,
                   QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }


Q_SIGNALS:
    void countChanged();

private:
    void onVisitsChanged();
    void observeClaims();
    void claimsChanged();

    EditorViewModel &m_editor;
    std::shared_ptr<const InsuranceInvoiceRepository> m_invoices;
    QList<QUuid> m_ids;
    std::optional<QHash<QUuid, VisitClaimStatus>> m_claims; // none: not loaded yet
    bool m_claimsFailed = false;
    RepositoryObservation m_claimObservation;
};

} // namespace mivra
