#pragma once

#include "Domain/InsuranceInvoiceFieldKey.h"
#include "Domain/InsuranceInvoiceReviewAuthorization.h"
#include "Domain/VisitListItem.h"
#include "Domain/VisitType.h"
#include "InvoiceReviewTarget.h"
#include "VisitRowListModel.h"

#include <QDateTime>
#include <QFuture>
#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QStringList>

#include <functional>
#include <optional>

namespace mivra {

struct InsuranceInvoice;
struct InvoiceReviewDraft;
class InvoiceAuthorizationViewModel;
class InvoiceReviewDraftStore;

// The review sheet's session and form: which invoice of the session is on screen and what comes
// next, the doctor's edits of its read fields, the visit it will be linked to, what still blocks
// "Confirm & Ready", and the drafts that keep unfinished edits for the rest of the run.
//
// Amounts are read by AmountParser in the sheet's locale, so "1,500" is fifteen hundred pesos and
// a text that could mean two amounts is refused with a sentence saying what to type.
//
// One confirmation or re-read runs at a time and each acts on the invoice it started with, so a
// second press can never touch the next invoice of the session. The opener hears `authorized`
// once per confirmed invoice (or once when a session of skips ends); the sheet closes on
// `dismissRequested`. Drafts are kept only when the form differs from the stored invoice.
// GUI thread.
class InvoiceAuthorizationSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClaimsScreens")
    Q_PROPERTY(bool loaded READ loaded NOTIFY sessionChanged)
    Q_PROPERTY(bool hasInvoice READ hasInvoice NOTIFY sessionChanged)
    Q_PROPERTY(QString reviewPosition READ reviewPosition NOTIFY sessionChanged)
    Q_PROPERTY(bool showsSkip READ showsSkip NOTIFY sessionChanged)
    Q_PROPERTY(QString imageURL READ imageURL NOTIFY sessionChanged)
    Q_PROPERTY(QString rawOCRText READ rawOCRText NOTIFY sessionChanged)
    Q_PROPERTY(QStringList needsCheckRows READ needsCheckRows NOTIFY sessionChanged)
    Q_PROPERTY(QStringList otherRows READ otherRows NOTIFY sessionChanged)
    Q_PROPERTY(bool showsNeedsCheck READ showsNeedsCheck NOTIFY sessionChanged)

    Q_PROPERTY(QString insurerText READ insurerText WRITE setInsurerText NOTIFY formChanged)
    Q_PROPERTY(QString memberIdText READ memberIdText WRITE setMemberIdText NOTIFY formChanged)
    Q_PROPERTY(QDateTime serviceDate READ serviceDateValue WRITE setServiceDateValue NOTIFY formChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    Q_PROPERTY(int visitTypeIndex READ visitTypeIndex WRITE setVisitTypeIndex NOTIFY formChanged)
    Q_PROPERTY(QStringList visitTypeNames READ visitTypeNames CONSTANT)
    Q_PROPERTY(bool hasSelectedVisit READ hasSelectedVisit NOTIFY formChanged)
    Q_PROPERTY(QString selectedVisitName READ selectedVisitName NOTIFY formChanged)
    Q_PROPERTY(QString selectedVisitDetail READ selectedVisitDetail NOTIFY formChanged)
    Q_PROPERTY(bool explicitlyUnlinked READ explicitlyUnlinked NOTIFY formChanged)
    Q_PROPERTY(QString visitClaimWarning READ visitClaimWarning NOTIFY visitClaimWarningChanged)
    // Said over the fields when the invoice is the doctor's own saved claim form; empty otherwise.
    Q_PROPERTY(QString claimFormNote READ claimFormNote NOTIFY sessionChanged)
    Q_PROPERTY(QString visitQuery READ visitQuery WRITE setVisitQuery NOTIFY formChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY formChanged)
    Q_PROPERTY(bool showingBrowseVisits READ showingBrowseVisits WRITE setShowingBrowseVisits NOTIFY formChanged)

    Q_PROPERTY(QString patientLine READ patientLine NOTIFY formChanged)
    Q_PROPERTY(QString insurerFact READ insurerFact NOTIFY formChanged)
    Q_PROPERTY(QString dateFact READ dateFact NOTIFY formChanged)
    Q_PROPERTY(QString amountFact READ amountFact NOTIFY formChanged)
    Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY formChanged)
    Q_PROPERTY(bool isReady READ canCommit NOTIFY formChanged)
    Q_PROPERTY(QString readinessText READ readinessText NOTIFY formChanged)
    Q_PROPERTY(bool canCommit READ canCommit NOTIFY formChanged)
    Q_PROPERTY(QString missingRequirementsHelp READ missingRequirementsHelp NOTIFY formChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY formChanged)

    Q_PROPERTY(bool isRetryingExtraction READ isRetryingExtraction NOTIFY busyChanged)
    Q_PROPERTY(bool isConfirming READ isConfirming NOTIFY busyChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

    Q_PROPERTY(mivra::VisitRowListModel *likelyVisits READ likelyVisits CONSTANT)
    Q_PROPERTY(mivra::VisitRowListModel *searchResults READ searchResults CONSTANT)
    Q_PROPERTY(mivra::VisitRowListModel *recentVisits READ recentVisits CONSTANT)

public:
    // Takes ownership of `viewModel`.
    InvoiceAuthorizationSheetModel(InvoiceAuthorizationViewModel *viewModel, InvoiceReviewTarget target,
                                   InvoiceReviewDraftStore &drafts, QLocale locale = QLocale(),
                                   QObject *parent = nullptr);
    // A sheet that goes away without Close (its window closed) keeps the doctor's edits too.
    ~InvoiceAuthorizationSheetModel() override;

    InvoiceAuthorizationViewModel &viewModel() const { return *m_vm; }

    // Session.
    Q_INVOKABLE void beginSession();
    const QUuid &currentInvoiceID() const { return m_currentInvoiceID; }
    const QList<QUuid> &queue() const { return m_queue; }
    bool loaded() const { return m_loaded; }
    bool hasInvoice() const;
    QString reviewPosition() const;
    bool showsSkip() const { return m_totalCount >= 2; }
    QString imageURL() const;
    QString rawOCRText() const;
    const QList<InsuranceInvoiceFieldKey> &initialAttentionKeys() const { return m_initialAttentionKeys; }
    bool showsNeedsCheck() const { return !m_initialAttentionKeys.isEmpty(); }
    QStringList needsCheckRows() const;
    QStringList otherRows() const;

    // Footer and header actions.
    Q_INVOKABLE void commit();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void skip();
    // Close and Cancel: keeps a draft when the form was edited, then asks to close.
    Q_INVOKABLE void close();
    // "Discard" in the confirmation: drops the draft and closes; the invoice is not touched.
    Q_INVOKABLE void discardCorrections();
    // The sheet went away: keeps a draft when the form was edited (once; not after Discard or the
    // end of the session).
    Q_INVOKABLE void disappear();
    bool isRetryingExtraction() const { return m_isRetrying; }
    bool isConfirming() const { return m_isConfirming; }

    // Fields.
    QString insurerText() const { return m_insurerText; }
    void setInsurerText(const QString &text);
    QString memberIdText() const { return m_memberIdText; }
    void setMemberIdText(const QString &text);
    const std::optional<QDateTime> &serviceDate() const { return m_serviceDate; }
    void setServiceDate(const std::optional<QDateTime> &date);
    QDateTime serviceDateValue() const { return m_serviceDate.value_or(QDateTime()); }
    void setServiceDateValue(const QDateTime &date);
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    const std::optional<VisitType> &visitType() const { return m_visitType; }
    void setVisitType(const std::optional<VisitType> &type);
    int visitTypeIndex() const;
    void setVisitTypeIndex(int index);
    QStringList visitTypeNames() const;

    // Visit matcher.
    const std::optional<VisitListItem> &selectedVisit() const { return m_selectedVisit; }
    bool hasSelectedVisit() const { return m_selectedVisit.has_value(); }
    QString selectedVisitName() const;
    QString selectedVisitDetail() const;
    bool explicitlyUnlinked() const { return m_explicitlyUnlinked; }
    QString visitQuery() const { return m_visitQuery; }
    void setVisitQuery(const QString &query);
    bool isSearching() const;
    bool showingBrowseVisits() const { return m_showingBrowseVisits; }
    void setShowingBrowseVisits(bool showing);
    void selectVisit(const VisitListItem &visit);
    // A visit of the likely, search or recent lists by its id text.
    Q_INVOKABLE void selectVisitById(const QString &visitID);
    Q_INVOKABLE void leaveUnlinked();
    Q_INVOKABLE void changeVisit();
    // Said before Confirm when the chosen visit already has another authorised invoice; empty
    // otherwise (and until the check is back).
    QString visitClaimWarning() const { return m_visitClaimWarning; }
    // Whether the invoice under review is a claim form the doctor saved, not a read invoice.
    bool isClaimForm() const;
    QString claimFormNote() const;
    VisitRowListModel *likelyVisits() { return &m_likelyRows; }
    VisitRowListModel *searchResults() { return &m_searchRows; }
    VisitRowListModel *recentVisits() { return &m_recentRows; }

    // Decision summary.
    // The amount typed, in cents; absent when it is not an amount.
    std::optional<qint64> parsedAmountCents() const;
    // What the invoice still lacks before it can be confirmed, in the order the summary names it.
    enum class Requirement { insurer, serviceDate, amount, category, visit };
    QList<Requirement> missingRequirements() const;
    bool canCommit() const { return missingRequirements().isEmpty(); }
    QString blockingSummary() const;
    QString missingRequirementsHelp() const;
    QString readinessText() const;
    QString patientLine() const;
    QString insurerFact() const;
    QString dateFact() const;
    QString amountFact() const;
    QString amountProblem() const;
    bool isDirty() const;
    // The values "Confirm & Ready" hands on; absent while one is missing.
    std::optional<InsuranceInvoiceReviewAuthorization> authorization() const;

    QString errorMessage() const;
    void setErrorMessage(const QString &message);

signals:
    void sessionChanged();
    void formChanged();
    void busyChanged();
    void errorMessageChanged();
    void visitClaimWarningChanged();
    // The opener's action: an invoice was made ready, or the session ended.
    void authorized();
    void dismissRequested();

private:
    void loadCurrentInvoice();
    void advance(bool openerNotified);
    void saveDraftIfEdited();
    // Fills the form from the invoice's draft (when `useDraft` and there is one) or from the
    // invoice, finding a linked visit that is older than the recent visits by its id.
    void fill(const InsuranceInvoice &invoice, bool useDraft, std::function<void()> done);
    void applyFill(const InsuranceInvoice &invoice, const std::optional<InvoiceReviewDraft> &draft,
                   const std::optional<VisitListItem> &linked);
    void rebuildLikelyRows();
    void rebuildRecentRows();
    void refreshSearch();
    // Asks whether the chosen visit is claimed already, once per visit and invoice.
    void checkVisitClaims();
    QString visitDetail(const VisitListItem &visit) const;
    std::optional<VisitListItem> findVisit(const QUuid &id) const;
    template <typename T>
    void setField(T &field, T value);
    template <typename T, typename F>
    void whenDone(QFuture<T> future, F then);

    InvoiceAuthorizationViewModel *m_vm;
    InvoiceReviewTarget m_target;
    InvoiceReviewDraftStore &m_drafts;
    QLocale m_locale;

    QUuid m_currentInvoiceID;
    QList<QUuid> m_queue;
    qsizetype m_totalCount = 0;
    bool m_loaded = false;
    quint64 m_loadGeneration = 0;
    QList<InsuranceInvoiceFieldKey> m_initialAttentionKeys;

    QString m_insurerText;
    QString m_memberIdText;
    std::optional<QDateTime> m_serviceDate;
    QString m_amountText;
    std::optional<VisitType> m_visitType;
    std::optional<VisitListItem> m_selectedVisit;
    bool m_explicitlyUnlinked = false;
    QString m_visitQuery;
    bool m_showingBrowseVisits = false;
    quint64 m_searchGeneration = 0;
    QList<VisitListItem> m_storedSearchResults;
    // The visit and invoice the warning was asked for.
    std::optional<std::pair<QUuid, QUuid>> m_visitClaimChecked;
    QString m_visitClaimWarning;

    bool m_isRetrying = false;
    bool m_isConfirming = false;
    bool m_suppressDraftSave = false;
    bool m_disappeared = false;

    VisitRowListModel m_likelyRows;
    VisitRowListModel m_searchRows;
    VisitRowListModel m_recentRows;
};

} // namespace mivra
