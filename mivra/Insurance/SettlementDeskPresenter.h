#pragma once

#include "ClaimReports/Ledger.h"
#include "Insurance/InsuranceHub.h"
#include "Domain/Calendar.h"
#include "Domain/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace mivra {

class LedgerRowListModel;
class SettlementDeskViewModel;

// What the settlement desk shows and where its clicks lead, over the hub's SettlementDeskViewModel:
// which of loading, first use and desk the content column shows, the not-connected banner, the
// error box, the attention shelf, the reading summary row, the month header, the two ledger
// tables and the money rail. The desk changes only the model's month, scroll offset and ledger
// selection; every navigation goes back to the hub as a signal.
//
// GUI thread. The hub owns the model and starts its loads; "Try again" is the desk's one reload.
// The desk's screen makes its presenter over the hub; until a model is given it shows loading.
class SettlementDeskPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mivra::InsuranceHub *hub READ hub WRITE setHub NOTIFY hubChanged)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentChanged)
    Q_PROPERTY(bool isExtractionAvailable READ isExtractionAvailable WRITE setIsExtractionAvailable NOTIFY
                   readingStateChanged)
    Q_PROPERTY(bool isReadingPausedByDoctor READ isReadingPausedByDoctor WRITE setIsReadingPausedByDoctor NOTIFY
                   readingStateChanged)
    // The hub asks for the not-connected banner; the desk shows it unless reading is paused.
    Q_PROPERTY(bool showNotConnectedBanner READ showNotConnectedBanner WRITE setShowNotConnectedBanner NOTIFY
                   readingStateChanged)
    Q_PROPERTY(bool showsNotConnectedBanner READ showsNotConnectedBanner NOTIFY readingStateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY contentChanged)
    Q_PROPERTY(int attentionCount READ attentionCount NOTIFY contentChanged)
    Q_PROPERTY(QString attentionHeader READ attentionHeader NOTIFY contentChanged)
    Q_PROPERTY(bool showsViewAll READ showsViewAll NOTIFY contentChanged)
    Q_PROPERTY(QString viewAllText READ viewAllText NOTIFY contentChanged)
    Q_PROPERTY(QVariantList attentionCards READ attentionCards NOTIFY contentChanged)
    Q_PROPERTY(SummaryRow summaryRow READ summaryRow NOTIFY readingStateChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY readingStateChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
    Q_PROPERTY(QVariantList monthChoices READ monthChoices NOTIFY monthChanged)
    Q_PROPERTY(mivra::LedgerRowListModel *mainRows READ mainRows CONSTANT)
    Q_PROPERTY(mivra::LedgerRowListModel *earlierRows READ earlierRows CONSTANT)
    Q_PROPERTY(QString selectedLedgerRowID READ selectedLedgerRowID NOTIFY selectedLedgerRowIDChanged)
    Q_PROPERTY(QVariantList railTiles READ railTiles NOTIFY contentChanged)
    Q_PROPERTY(bool railIsEmpty READ railIsEmpty NOTIFY contentChanged)
    Q_PROPERTY(QPointF initialScrollOffset READ initialScrollOffset CONSTANT)

public:
    enum class ContentState { loading, firstUse, desk };
    Q_ENUM(ContentState)
    enum class SummaryRow { none, pausedByDoctor, waitingForAccount, processing };
    Q_ENUM(SummaryRow)

    // `model` must outlive the presenter (the hub owns both). `clock` gives the time of the
    // reading summary and the month list.
    SettlementDeskPresenter(SettlementDeskViewModel *model, Clock clock = {}, QLocale locale = QLocale(),
                            QObject *parent = nullptr);
    // For the screen: the model comes from the hub set later.
    explicit SettlementDeskPresenter(QObject *parent = nullptr);
    ~SettlementDeskPresenter() override;

    InsuranceHub *hub() const { return m_hub; }
    // Shows the hub's desk model.
    void setHub(InsuranceHub *hub);

    ContentState contentState() const;
    bool isExtractionAvailable() const { return m_isExtractionAvailable; }
    void setIsExtractionAvailable(bool available);
    bool isReadingPausedByDoctor() const { return m_isReadingPausedByDoctor; }
    void setIsReadingPausedByDoctor(bool paused);
    bool showNotConnectedBanner() const { return m_showNotConnectedBanner; }
    void setShowNotConnectedBanner(bool show);
    // Asked for by the hub and reading not paused by the doctor.
    bool showsNotConnectedBanner() const;
    QString errorText() const;

    int attentionCount() const;
    QString attentionHeader() const;
    bool showsViewAll() const;
    QString viewAllText() const;
    // The first three claims: id, kind, symbol, nameLine, detailLine, actionLine, accessibleName.
    QVariantList attentionCards() const;

    SummaryRow summaryRow() const;
    QString summaryText() const;

    QString monthTitle() const;
    // The last twelve months, newest first: title, checked.
    QVariantList monthChoices() const;
    LedgerRowListModel *mainRows() const { return m_mainRows; }
    LedgerRowListModel *earlierRows() const { return m_earlierRows; }
    QString selectedLedgerRowID() const;

    // The tiles of the totals above zero: title, amountText, bucket, tone ("error", "accent",
    // "secondary").
    QVariantList railTiles() const;
    // All three totals are zero: the rail says so instead of showing tiles.
    bool railIsEmpty() const;

    // Where the desk's scroll view starts: the offset it last reported, else the top.
    QPointF initialScrollOffset() const { return m_initialScrollOffset; }

    Q_INVOKABLE void saveScrollOffset(qreal x, qreal y);
    // One month forward (+1) or back (-1); stays put when the calendar cannot form the month.
    Q_INVOKABLE void stepMonth(int months);
    // An item of monthChoices().
    Q_INVOKABLE void chooseMonth(int index);
    // A click on a ledger row, already selected or not: selects it and opens its report.
    Q_INVOKABLE void activateLedgerRow(const QString &rowID);
    // A click on a rail tile: highlights the bucket's first row without opening it.
    Q_INVOKABLE void selectRailBucket(int bucket);
    Q_INVOKABLE void activateCard(const QString &claimID);
    Q_INVOKABLE void viewAllClaims();
    Q_INVOKABLE void openProcessingQueue();
    Q_INVOKABLE void addClaims();
    Q_INVOKABLE void connectAccount();
    // Reloads the model; each press one more load.
    Q_INVOKABLE QFuture<void> tryAgain();

signals:
    void hubChanged();
    void contentChanged();
    void readingStateChanged();
    void monthChanged();
    void selectedLedgerRowIDChanged();

    // For the hub: an empty id opens the queue unfocused.
    void openQueueRequested(const QString &invoiceID);
    void openProcessingQueueRequested();
    void openReportRequested(const QString &insurer, const QDateTime &periodStart);
    void reviewRequested(const QString &invoiceID);
    void addClaimRequested();
    void connectAccountRequested();

private:
    void setModel(SettlementDeskViewModel *model);
    QList<QDateTime> lastTwelveMonths() const;
    QString monthName(const QDateTime &month) const;
    void ledgerSelectionChanged();

    QPointer<InsuranceHub> m_hub;
    QPointer<SettlementDeskViewModel> m_model;
    Clock m_clock;
    QLocale m_locale;
    LedgerRowListModel *m_mainRows;
    LedgerRowListModel *m_earlierRows;
    bool m_isExtractionAvailable = false;
    bool m_isReadingPausedByDoctor = false;
    bool m_showNotConnectedBanner = false;
    QPointF m_initialScrollOffset;
    // The reading summary's coarse time moves on while nothing else changes.
    QTimer m_summaryTick;
};

} // namespace mivra
