#pragma once

#include "ClaimReports/AttentionShelf.h"
#include "Domain/Clock.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace mivra {

// The claims queue: the claims that need the doctor, then the photos waiting to be read or being
// read, as one list of rows in two sections, with the one selected row, what a click or Return
// on it does, and the texts of the headers, footer, empty state and toolbar. It is fed the
// desk's lists and the hub's two flags and keeps only the selection; everything else is worked
// out from the inputs.
class ClaimsQueueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by InsuranceHub")
    Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedIdChanged)
    Q_PROPERTY(int needsReviewCount READ needsReviewCount NOTIFY inputsChanged)
    Q_PROPERTY(int processingCount READ processingCount NOTIFY inputsChanged)
    Q_PROPERTY(QString needsReviewHeader READ needsReviewHeader NOTIFY inputsChanged)
    Q_PROPERTY(QString processingHeader READ processingHeader NOTIFY inputsChanged)
    Q_PROPERTY(QString processingFooter READ processingFooter NOTIFY inputsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY inputsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY inputsChanged)
    Q_PROPERTY(bool needsAccountConnection READ needsAccountConnection NOTIFY inputsChanged)
    Q_PROPERTY(bool isReadingPausedByDoctor READ isReadingPausedByDoctor NOTIFY inputsChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SectionRole, // "needsReview" or "processing"
        TitleRole,
        DetailRole,
        ActionTextRole, // the needs-review action or the processing hint; may be empty
        SymbolRole,
        ToneRole, // "error", "warning", "accent" or "secondary"
        FormRole, // what a click does: "review", "preview", "retry" or "select"
        AccessibleTextRole,
    };
    Q_ENUM(Role)

    enum class Focus { processing, claim };

    explicit ClaimsQueueModel(QObject *parent = nullptr, Clock clock = {});

    // The lists arrive ordered; a change of the rows' identities keeps the selection on a row.
    void setInputs(const QList<ActionableClaim> &actionable, const QList<ProcessingClaim> &processing,
                   bool isExtractionAvailable, bool isReadingPausedByDoctor);
    // What applyInitialFocus selects.
    void setInitialFocus(Focus focus, const std::optional<QUuid> &claimId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString selectedId() const;
    void setSelectedId(const QString &id);
    int selectedRow() const;
    int needsReviewCount() const { return int(m_actionable.size()); }
    int processingCount() const { return int(m_processing.size()); }
    QString needsReviewHeader() const;
    QString processingHeader() const;
    QString processingFooter() const;
    bool isEmpty() const { return m_actionable.isEmpty() && m_processing.isEmpty(); }
    QString emptyDescription() const;
    bool needsAccountConnection() const;
    bool isReadingPausedByDoctor() const { return m_paused; }
    bool isReadingInvoice() const;

    // The screen came on screen: select what the hub asked for.
    Q_INVOKABLE void applyInitialFocus();
    // A click on the row: selects it and does what its form says.
    Q_INVOKABLE void activate(int row);
    // Up (-1) or Down (+1): the selection moves by `step` rows, staying within the list; with
    // none, the first row is selected. False when there is no row (the key passes on).
    Q_INVOKABLE bool moveSelection(int step);
    // Return on the selected row; false when it has no action (the key passes on).
    Q_INVOKABLE bool handleReturn();
    Q_INVOKABLE void toggleReadingPause() { emit toggleReadingPauseRequested(); }
    Q_INVOKABLE void connectAccount() { emit connectAccountRequested(); }

signals:
    void selectedIdChanged();
    void inputsChanged();
    void reviewRequested(const QString &invoiceId);
    void previewRequested(const QString &invoiceId);
    void connectAccountRequested();
    void toggleReadingPauseRequested();

private:
    QList<QUuid> allIDs() const;
    QString form(const ProcessingClaim &claim) const;
    bool isHeld(const ProcessingClaim &claim) const;
    void select(const std::optional<QUuid> &id);
    void act(const QUuid &id, const QString &form);

    Clock m_clock;
    QList<ActionableClaim> m_actionable;
    QList<ProcessingClaim> m_processing;
    bool m_extractionAvailable = true;
    bool m_paused = false;
    std::optional<QUuid> m_selection;
    std::optional<Focus> m_focus;
    std::optional<QUuid> m_focusClaim;
};

} // namespace mivra
