/*
 * Adapts the settlement desk's model to QML: it reads the model on demand, formats texts, cards,
 * tiles and month choices, and turns clicks into model changes or navigation signals. setModel()
 * is the single point where a model is attached; it copies the ledger rows into two list models
 * and forwards the model's signals as a few grouped ones. Most getters cache nothing, so a view is
 * current only if the right grouped signal fires. The pause, availability and banner flags are set
 * from outside and combined here with the model's processing counts.
 */
#include "Insurance/SettlementDeskPresenter.h"

#include "ClaimReports/SettlementDeskViewModel.h"
#include "Domain/Uuid.h"
#include "Home/RecencyText.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/DateFormatting.h"
#include "Insurance/InsuranceHub.h"
#include "Insurance/LedgerRowListModel.h"

#include <algorithm>

namespace mivra {

namespace {

constexpr int visibleCardCount = 3;
// One more than visibleCardCount: three claims all fit on the shelf, while with four the last is
// hidden and the link is needed. Change the two together.
constexpr int viewAllThreshold = 4;
constexpr int monthChoiceCount = 12;
// The "newest started" text can lag behind the clock by about this long, since a tick is what
// makes the views read it again.
constexpr int summaryTickMilliseconds = 15'000;

// These names go to QML as the card's "kind", so renaming one means changing whatever compares
// against it there.
QString kindName(ActionableClaimKind kind)
{
    switch (kind) {
    case ActionableClaimKind::failedExtraction:
        return QStringLiteral("failedExtraction");
    case ActionableClaimKind::unlinkedPhoto:
        return QStringLiteral("unlinkedPhoto");
    case ActionableClaimKind::needsReview:
        break;
    }
    return QStringLiteral("needsReview");
}

} // namespace

// An empty clock is replaced by the system clock, which the QML constructor relies on because it
// passes {}. The header declares m_locale before the two row models, so it is already initialized
// when they are built from it.
SettlementDeskPresenter::SettlementDeskPresenter(SettlementDeskViewModel *model, Clock clock, QLocale locale,
                                                 QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : systemClock())
    , m_locale(std::move(locale))
    , m_mainRows(new LedgerRowListModel(m_locale, this))
    , m_earlierRows(new LedgerRowListModel(m_locale, this))
{
    m_summaryTick.setInterval(summaryTickMilliseconds);
    connect(&m_summaryTick, &QTimer::timeout, this, &SettlementDeskPresenter::readingStateChanged);
    m_summaryTick.start();
    setModel(model);
}

SettlementDeskPresenter::SettlementDeskPresenter(QObject *parent)
    : SettlementDeskPresenter(nullptr, {}, QLocale(), parent)
{
}

// The desk model is taken from the hub once, at this call. It is attached before hubChanged is
// emitted, so handlers of that signal already read the new model.
void SettlementDeskPresenter::setHub(InsuranceHub *hub)
{
    if (m_hub == hub)
        return;
    m_hub = hub;
    setModel(hub ? hub->desk() : nullptr);
    emit hubChanged();
}

// Replaces the model, or detaches it when given null. The old connections go first, then the
// stored state and row lists are refilled, and the change signals come last so that a view reading
// back sees only the new model's data.
void SettlementDeskPresenter::setModel(SettlementDeskViewModel *model)
{
    // Drops every connection from the old model to this presenter, lambdas included, since they
    // use it as their context object. Without this, setting the same model again would deliver
    // each change twice. A model already destroyed reads as null here, and Qt has removed its
    // connections itself.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // Read once per model. Later calls to saveScrollOffset() go to the model only, so scrolling
    // does not move the start position.
    m_initialScrollOffset = model ? model->scrollOffset().value_or(QPointF()) : QPointF();
    m_mainRows->setRows(model ? model->ledgerMainRows() : QList<LedgerRow>());
    m_earlierRows->setRows(model ? model->ledgerAwaitingEarlierRows() : QList<LedgerRow>());
    if (model) {
        const auto content = [this] { emit contentChanged(); };
        const auto reading = [this] { emit readingStateChanged(); };
        connect(model, &SettlementDeskViewModel::isLoadingChanged, this, content);
        connect(model, &SettlementDeskViewModel::errorMessageChanged, this, content);
        connect(model, &SettlementDeskViewModel::actionableClaimsChanged, this, content);
        connect(model, &SettlementDeskViewModel::railTotalsChanged, this, content);
        connect(model, &SettlementDeskViewModel::ledgerMainRowsChanged, this, content);
        connect(model, &SettlementDeskViewModel::ledgerAwaitingEarlierRowsChanged, this, content);
        connect(model, &SettlementDeskViewModel::processingSummaryChanged, this, content);
        // The processing counts feed both contentState() and the summary row, whose properties
        // notify through different signals, hence the second connection.
        connect(model, &SettlementDeskViewModel::processingSummaryChanged, this, reading);
        connect(model, &SettlementDeskViewModel::selectedMonthChanged, this, &SettlementDeskPresenter::monthChanged);
        // The list models hold rows handed to them, so they must be refilled on each change;
        // contentChanged alone would not update the tables.
        connect(model, &SettlementDeskViewModel::ledgerMainRowsChanged, this,
                [this] { m_mainRows->setRows(m_model->ledgerMainRows()); });
        connect(model, &SettlementDeskViewModel::ledgerAwaitingEarlierRowsChanged, this,
                [this] { m_earlierRows->setRows(m_model->ledgerAwaitingEarlierRows()); });
        connect(model, &SettlementDeskViewModel::selectedLedgerRowIDChanged, this,
                &SettlementDeskPresenter::ledgerSelectionChanged);
    }
    // Emitted also for a null model, so that the views fall back to the loading state and empty
    // texts.
    emit contentChanged();
    emit readingStateChanged();
    emit monthChanged();
    emit selectedLedgerRowIDChanged();
}

SettlementDeskPresenter::~SettlementDeskPresenter() = default;

// Loading takes precedence over rows already present. First use needs everything to be empty at
// once: both tables, the claims, the processing and queued counts, and the error text. One queued
// photo is enough to show the desk, and so is an error, which leaves errorText() a place to
// appear.
SettlementDeskPresenter::ContentState SettlementDeskPresenter::contentState() const
{
    if (!m_model)
        return ContentState::loading;
    if (m_model->isLoading())
        return ContentState::loading;
    const ProcessingSummary &summary = m_model->processingSummary();
    if (m_model->ledgerMainRows().isEmpty() && m_model->ledgerAwaitingEarlierRows().isEmpty()
        && m_model->actionableClaims().isEmpty() && summary.processingCount + summary.queuedCount == 0
        && m_model->errorMessage().isEmpty())
        return ContentState::firstUse;
    return ContentState::desk;
}

// This flag and the two below share readingStateChanged because the summary row and the banner are
// derived from them. The early return keeps a repeated value from making views read everything
// again.
void SettlementDeskPresenter::setIsExtractionAvailable(bool available)
{
    if (m_isExtractionAvailable == available)
        return;
    m_isExtractionAvailable = available;
    emit readingStateChanged();
}

void SettlementDeskPresenter::setIsReadingPausedByDoctor(bool paused)
{
    if (m_isReadingPausedByDoctor == paused)
        return;
    m_isReadingPausedByDoctor = paused;
    emit readingStateChanged();
}

void SettlementDeskPresenter::setShowNotConnectedBanner(bool show)
{
    if (m_showNotConnectedBanner == show)
        return;
    m_showNotConnectedBanner = show;
    emit readingStateChanged();
}

bool SettlementDeskPresenter::showsNotConnectedBanner() const
{
    return m_showNotConnectedBanner && !m_isReadingPausedByDoctor;
}

QString SettlementDeskPresenter::errorText() const
{
    if (!m_model)
        return {};
    if (m_model->errorMessage().isEmpty())
        return {};
    //: Settlement Desk section load error
    return tr("Couldn't refresh the ledger: %1").arg(m_model->errorMessage());
}

int SettlementDeskPresenter::attentionCount() const
{
    if (!m_model)
        return 0;
    return int(m_model->actionableClaims().size());
}

QString SettlementDeskPresenter::attentionHeader() const
{
    //: Attention shelf header with count
    return tr("Needs you · %1").arg(attentionCount());
}

bool SettlementDeskPresenter::showsViewAll() const
{
    return attentionCount() >= viewAllThreshold;
}

QString SettlementDeskPresenter::viewAllText() const
{
    //: Attention shelf: open full queue
    return tr("View all %1…").arg(attentionCount());
}

QVariantList SettlementDeskPresenter::attentionCards() const
{
    if (!m_model)
        return {};
    QVariantList cards;
    const QList<ActionableClaim> &claims = m_model->actionableClaims();
    // Stops at the shorter of the two: five claims give three cards, two claims give two.
    for (qsizetype index = 0; index < std::min<qsizetype>(claims.size(), visibleCardCount); ++index) {
        const ActionableClaim &claim = claims.at(index);
        //: Attention card: no identity known
        const QString name = claim.patientName ? *claim.patientName : tr("Unlinked photo");
        // With an insurer the line reads like "Insurer · amount", or the insurer alone when no
        // amount is known. Without one the upload date stands in, and an amount is then left out
        // even if known.
        QString detail;
        if (claim.insurer) {
            detail = *claim.insurer;
            if (claim.amount)
                detail += QStringLiteral(" · ") + AppCurrency::format(*claim.amount, 2, m_locale);
        } else {
            detail = DateFormatting::mediumDate(claim.uploadedAt, m_locale, Calendar::current().timeZone());
        }
        const QString action = claim.actionLabel();
        // The id is written in the same text form that activateCard() compares against; changing
        // one side alone would leave clicks without a match.
        cards.append(QVariantMap{
            {QStringLiteral("id"), Uuid::toDatabaseText(claim.id)},
            {QStringLiteral("kind"), kindName(claim.kind)},
            {QStringLiteral("symbol"), claim.symbolName()},
            {QStringLiteral("nameLine"), name},
            {QStringLiteral("detailLine"), detail},
            {QStringLiteral("actionLine"), action},
            //: Spoken label of an attention card: name, state, detail and action
            {QStringLiteral("accessibleName"),
             tr("%1, %2, %3, %4").arg(name, claim.stateLabel(), detail, action)},
        });
    }
    return cards;
}

// The order of the tests sets the priority. With 2 processing and 3 queued, a doctor's pause wins
// even when extraction is unavailable. Without a pause, unavailable extraction shows the waiting
// row only if something is queued; claims already processing can still fall through to the
// processing row.
SettlementDeskPresenter::SummaryRow SettlementDeskPresenter::summaryRow() const
{
    if (!m_model)
        return SummaryRow::none;
    const ProcessingSummary &summary = m_model->processingSummary();
    const qint64 reading = summary.processingCount + summary.queuedCount;
    if (m_isReadingPausedByDoctor && reading != 0)
        return SummaryRow::pausedByDoctor;
    if (!m_isExtractionAvailable && summary.queuedCount >= 1)
        return SummaryRow::waitingForAccount;
    // The row's text names when the newest reading started, so without such a time the row is left
    // out even if claims are counted.
    if (reading != 0 && summary.newestStartedText(m_clock()))
        return SummaryRow::processing;
    return SummaryRow::none;
}

QString SettlementDeskPresenter::summaryText() const
{
    if (!m_model)
        return {};
    const ProcessingSummary &summary = m_model->processingSummary();
    // Both counts together, used for the paused and processing texts. The waiting text uses the
    // queued count alone: with 2 processing and 3 queued, paused says 5 and waiting says 3.
    const int reading = int(summary.processingCount + summary.queuedCount);
    switch (summaryRow()) {
    case SummaryRow::none:
        return {};
    case SummaryRow::pausedByDoctor:
        //: Settlement Desk doctor-paused invoice-reading summary
        return tr("Reading paused · %n claim(s) waiting", nullptr, reading);
    case SummaryRow::waitingForAccount:
        //: Paused invoice-reading summary row
        return tr("%n claim(s) waiting for an available account", nullptr, int(summary.queuedCount));
    case SummaryRow::processing:
        break;
    }
    //: Processing summary row; %1 is a coarse time such as "just now"
    return tr("%n claim(s) processing · newest started %1", nullptr, reading)
        .arg(summary.newestStartedText(m_clock()).value_or(QString()));
}

// Used by both the header and the month list, so a month is worded the same in each.
QString SettlementDeskPresenter::monthName(const QDateTime &month) const
{
    return RecencyText::formatSkeleton(QStringLiteral("yMMMM"), month, Calendar::current(), m_locale);
}

QString SettlementDeskPresenter::monthTitle() const
{
    if (!m_model)
        return {};
    return monthName(m_model->selectedMonth());
}

// monthChoices() shows this list and chooseMonth() indexes into it, so both must keep its order.
// Index 0 is the current month; in March 2025 index 11 is April 2024. A month the calendar cannot
// form is skipped, so the list may be shorter than twelve.
QList<QDateTime> SettlementDeskPresenter::lastTwelveMonths() const
{
    const Calendar calendar = Calendar::current();
    const QDateTime now = m_clock();
    QList<QDateTime> months;
    for (int back = 0; back < monthChoiceCount; ++back) {
        if (const std::optional<QDateTime> month = calendar.addMonths(now, -back))
            months.append(*month);
    }
    return months;
}

QVariantList SettlementDeskPresenter::monthChoices() const
{
    if (!m_model)
        return {};
    const Calendar calendar = Calendar::current();
    const QDate selected = calendar.dayOf(m_model->selectedMonth());
    QVariantList choices;
    for (const QDateTime &month : lastTwelveMonths()) {
        const QDate day = calendar.dayOf(month);
        // Compares year and month but not the day, because the entries carry today's day and the
        // selected date may carry another. The year matters since stepMonth() can leave the listed
        // range: with March 2024 selected, March 2025 must stay unchecked.
        choices.append(QVariantMap{
            {QStringLiteral("title"), monthName(month)},
            {QStringLiteral("checked"), day.year() == selected.year() && day.month() == selected.month()},
        });
    }
    return choices;
}

void SettlementDeskPresenter::stepMonth(int months)
{
    if (!m_model)
        return;
    // Counts from the selected month, not from today, and is not limited to the months in the
    // list.
    const std::optional<QDateTime> stepped = Calendar::current().addMonths(m_model->selectedMonth(), months);
    m_model->setSelectedMonth(stepped.value_or(m_model->selectedMonth()));
}

void SettlementDeskPresenter::chooseMonth(int index)
{
    if (!m_model)
        return;
    // The list is built again from the clock rather than remembered from monthChoices(). An index
    // outside it, such as -1, changes nothing.
    const QList<QDateTime> months = lastTwelveMonths();
    if (index < 0 || index >= months.size())
        return;
    m_model->setSelectedMonth(months.at(index));
}

QString SettlementDeskPresenter::selectedLedgerRowID() const
{
    if (!m_model)
        return {};
    return m_model->selectedLedgerRowID();
}

// Runs only from the model's own signal, and setModel() cuts that connection when the model is
// replaced, so m_model is used without a null test.
void SettlementDeskPresenter::ledgerSelectionChanged()
{
    // A selection made by code has now reached the tables: they highlight it without opening it.
    if (m_model->isProgrammaticSelection())
        m_model->setIsProgrammaticSelection(false);
    emit selectedLedgerRowIDChanged();
}

void SettlementDeskPresenter::activateLedgerRow(const QString &rowID)
{
    if (!m_model)
        return;
    // The main table is searched first and the first match ends the search. An id found in neither
    // table, such as one from a row since removed, does nothing.
    const QList<LedgerRow> *tables[] = {&m_model->ledgerMainRows(), &m_model->ledgerAwaitingEarlierRows()};
    for (const QList<LedgerRow> *rows : tables) {
        for (const LedgerRow &row : *rows) {
            if (row.id() != rowID)
                continue;
            // Every click opens the report, also on the row already selected: after Back from a
            // report its row is still selected and must open again.
            m_model->setIsProgrammaticSelection(false);
            m_model->setSelectedLedgerRowID(rowID);
            // Sent after the selection is set, so a receiver that looks at the model finds the
            // opened row selected.
            emit openReportRequested(row.insurer, row.periodStart);
            return;
        }
    }
}

// Takes the number that railTiles() put into the tile. A number that names no bucket, or a bucket
// without rows, is ignored. No report is requested here; that is left to activateLedgerRow().
void SettlementDeskPresenter::selectRailBucket(int bucket)
{
    if (!m_model)
        return;
    const std::optional<LedgerBucket> chosen = ledgerBucketFromRawValue(bucket);
    if (!chosen)
        return;
    if (const std::optional<LedgerRow> row = m_model->firstLedgerRow(*chosen))
        m_model->focusLedgerRow(*row);
}

QVariantList SettlementDeskPresenter::railTiles() const
{
    if (!m_model)
        return {};
    const MoneyInFlightTotals &totals = m_model->railTotals();
    struct Tile {
        QString title;
        double total;
        QString tone;
        LedgerBucket bucket;
    };
    // The array order is the order on screen, whatever the amounts.
    const Tile tiles[] = {
        //: Rail tile
        {tr("Overdue"), totals.overdue, QStringLiteral("error"), LedgerBucket::overdue},
        //: Rail tile
        {tr("Ready to send"), totals.readyToSend, QStringLiteral("accent"), LedgerBucket::readyToSend},
        //: Rail tile
        {tr("Awaiting payment"), totals.awaitingPayment, QStringLiteral("secondary"), LedgerBucket::awaitingPayment},
    };
    QVariantList shown;
    for (const Tile &tile : tiles) {
        // Totals of zero get no tile: overdue 0, ready to send 120 and awaiting payment 80 give
        // two tiles, with "Ready to send" first.
        if (tile.total <= 0)
            continue;
        shown.append(QVariantMap{
            {QStringLiteral("title"), tile.title},
            {QStringLiteral("amountText"), AppCurrency::format(tile.total, 2, m_locale)},
            {QStringLiteral("tone"), tile.tone},
            {QStringLiteral("bucket"), int(tile.bucket)},
        });
    }
    return shown;
}

bool SettlementDeskPresenter::railIsEmpty() const
{
    // No model counts as empty, in line with railTiles() returning no tiles.
    if (!m_model)
        return true;
    const MoneyInFlightTotals &totals = m_model->railTotals();
    return totals.overdue == 0 && totals.readyToSend == 0 && totals.awaitingPayment == 0;
}

void SettlementDeskPresenter::saveScrollOffset(qreal x, qreal y)
{
    if (!m_model)
        return;
    // Kept in the model rather than here, so a presenter made later over the same model starts at
    // this offset.
    m_model->setScrollOffset(QPointF(x, y));
}

// Looks the claim up in the model's whole list, so an id that has since gone does nothing. A
// failed extraction opens the queue at that claim; the other kinds go to review.
void SettlementDeskPresenter::activateCard(const QString &claimID)
{
    if (!m_model)
        return;
    for (const ActionableClaim &claim : m_model->actionableClaims()) {
        if (Uuid::toDatabaseText(claim.id) != claimID)
            continue;
        if (claim.kind == ActionableClaimKind::failedExtraction)
            emit openQueueRequested(claimID);
        else
            emit reviewRequested(claimID);
        return;
    }
}

void SettlementDeskPresenter::viewAllClaims()
{
    emit openQueueRequested(QString());
}

void SettlementDeskPresenter::openProcessingQueue()
{
    emit openProcessingQueueRequested();
}

void SettlementDeskPresenter::addClaims()
{
    emit addClaimRequested();
}

void SettlementDeskPresenter::connectAccount()
{
    emit connectAccountRequested();
}

QFuture<void> SettlementDeskPresenter::tryAgain()
{
    // Callers get a finished future when there is nothing to reload, so they can wait on the
    // result either way.
    if (!m_model)
        return QtFuture::makeReadyFuture();
    return m_model->load();
}

} // namespace mivra
