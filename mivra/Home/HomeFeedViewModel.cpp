/*
 * Holds the loaded part of the visit feed, newest first, in m_items and turns it into day-grouped,
 * filtered rows for a list model. Page reads go through runPage, whose result callbacks call
 * setItems first and applyClaimFacts after it, since the restarted search indexing looks at
 * m_items. Note texts are decoded in the background and kept with the updatedAt of the save they
 * came from, so an outdated text counts as missing. The days on screen decide which claim
 * summaries are observed live, and a generation number drops values from an observation already
 * replaced. Work closures capture copies, while members are changed in the callbacks.
 */
#include "Home/HomeFeedViewModel.h"

#include "Async/BackgroundCall.h"
#include "Async/ErrorState.h"
#include "Domain/FoldedQuery.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/Uuid.h"
#include "Domain/VisitClaimFacts.h"
#include "Domain/VisitProseCache.h"
#include "Home/RecencyText.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/VisitRepository.h"

#include <QFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace mivra {

namespace {

// The repository's feed order: date, then id text, both descending.
bool isOlderThan(const VisitFeedItem &item, const VisitFeedItem &reference)
{
    if (item.date != reference.date)
        return item.date < reference.date;
    // Equal dates fall back to the database text of the ids, so this agrees with the order the
    // pages come in. With the same date, an id starting "3f" is older than one starting "a0".
    return Uuid::toDatabaseText(item.id) < Uuid::toDatabaseText(reference.id);
}

} // namespace

// m_calendar reads m_services and not the services parameter, which has been moved from by then.
// This needs m_services to be declared before m_calendar, because members are initialized in
// declaration order.
HomeFeedViewModel::HomeFeedViewModel(Services services, Timings timings, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_calendar(m_services.calendar ? *m_services.calendar : Calendar::current())
{
    m_indexTimer.setSingleShot(true);
    m_indexTimer.setInterval(timings.searchIndexDelayMs);
    connect(&m_indexTimer, &QTimer::timeout, this, &HomeFeedViewModel::indexSearch);
    // A zero interval fires on the next pass of the event loop, so the requests of many rows made
    // in one pass end up in a single decode.
    m_proseTimer.setSingleShot(true);
    m_proseTimer.setInterval(0);
    connect(&m_proseTimer, &QTimer::timeout, this, &HomeFeedViewModel::decodePendingProse);
    if (m_services.eventBus)
        m_services.eventBus->subscribe(this, [this](const AppEvent &event) { handleAppEvent(event); });
}

HomeFeedViewModel::~HomeFeedViewModel() = default;

// Loading

HomeFeedViewModel::ClaimFacts HomeFeedViewModel::fetchClaimFacts(const VisitRepository &visits,
                                                                 const InsuranceInvoiceRepository &invoices,
                                                                 const QList<VisitFeedItem> &page)
{
    QList<QDateTime> dates;
    QList<QUuid> ids;
    for (const VisitFeedItem &item : page) {
        dates << item.date;
        ids << item.id;
    }
    ClaimFacts facts;
    facts.summaries = visits.fetchDaySummaries(dates);
    // An empty page skips the invoice query and groups an empty list instead.
    const QHash<QUuid, VisitClaimSlot> linked =
        InsuranceInvoice::groupedByLinkedVisit(ids.isEmpty() ? QList<InsuranceInvoice>() : invoices.fetchByLinkedVisitIds(ids));
    // Each visit of the page gets an entry, a default slot when no invoice is linked. When the
    // entries are merged later, that default overwrites an older slot whose invoice link has gone.
    for (const QUuid &id : ids)
        facts.slotsByVisit.insert(id, linked.value(id));
    return facts;
}

// Adds claim facts to a page already read. A failure here is carried along in factsError instead
// of thrown, so the visits still reach the list; either facts or factsError is set, and
// applyClaimFacts relies on that.
HomeFeedViewModel::PageResult HomeFeedViewModel::withClaimFacts(const VisitRepository &visits,
                                                                const InsuranceInvoiceRepository &invoices,
                                                                QList<VisitFeedItem> page, bool hasMore)
{
    PageResult result{std::move(page), hasMore, std::nullopt, nullptr};
    try {
        result.facts = fetchClaimFacts(visits, invoices, result.page);
    } catch (...) {
        result.factsError = std::current_exception();
    }
    return result;
}

// Reads pages from the newest visit until one ends past the oldest visit loaded before, then cuts
// off the surplus. With a page size of 20 and 45 visits loaded, three pages give 60 items and 45
// are kept; had 3 newer visits arrived meanwhile, 48 would be kept.
QList<VisitFeedItem> HomeFeedViewModel::fetchRange(const VisitRepository &visits,
                                                   const std::optional<VisitFeedItem> &oldest, bool &hasMore)
{
    QList<VisitFeedItem> range;
    std::optional<QDateTime> before;
    std::optional<QUuid> beforeId;
    for (;;) {
        const QList<VisitFeedItem> page = visits.fetchFeed(before, pageSize, beforeId);
        range += page;
        hasMore = page.size() == pageSize;
        // The short-page test has to come first: an empty page ends the loop there, before
        // page.last() is called on it. A page ending exactly at the oldest visit is not past it,
        // so one more page is read, which also settles whether more visits follow.
        if (!hasMore || !oldest || isOlderThan(page.last(), *oldest))
            break;
        before = page.last().date;
        beforeId = page.last().id;
    }
    // Everything down to the oldest visit loaded before, and never less than one page.
    qsizetype keep = range.size();
    if (oldest) {
        keep = std::find_if(range.begin(), range.end(), [&](const VisitFeedItem &item) { return isOlderThan(item, *oldest); })
               - range.begin();
    }
    keep = std::max<qsizetype>(keep, std::min<qsizetype>(pageSize, range.size()));
    // The items cut off here exist in the database, so there is more to load even if the last page
    // read was short.
    if (keep < range.size()) {
        hasMore = true;
        range.resize(keep);
    }
    return range;
}

// Shared frame of load, loadMore and refresh. It switches the loading state on, but on success the
// apply callback must switch it off again; only the failure path does so here.
void HomeFeedViewModel::runPage(std::function<PageResult()> work, std::function<void(PageResult)> apply)
{
    setLoading(true);
    m_pageCall.run(
        [work = std::move(work)] {
            try {
                return work();
            } catch (...) {
                throw AppError::databaseError(std::current_exception());
            }
        },
        std::move(apply),
        [this](ErrorState error) {
            // The page itself failed: the window stays as it was.
            showError(std::move(error));
            // A failed first read also counts as having loaded, so hasLoaded does not stay false
            // after an error.
            finishLoading();
        });
}

// Starts over with the first page, unlike refresh, which keeps the extent of the loaded list and
// the facts already held.
void HomeFeedViewModel::load()
{
    auto visits = m_services.visits;
    auto invoices = m_services.invoices;
    runPage(
        [visits, invoices] {
            QList<VisitFeedItem> page = visits->fetchFeed(std::nullopt, pageSize);
            const bool full = page.size() == pageSize;
            return withClaimFacts(*visits, *invoices, std::move(page), full);
        },
        [this](PageResult result) {
            // Facts of days and visits outside the new first page must not linger. With a day
            // filter active, setItems hides that day's visits while their slots are missing;
            // applyClaimFacts then rebuilds the rows with the new slots.
            m_daySummaries.clear();
            m_claimSlots.clear();
            // Notes decoded for a visit as it still stands stay: the list keeps its equal rows, and
            // they must not fall back to the placeholder.
            QHash<QUuid, QDateTime> loaded;
            for (const VisitFeedItem &item : result.page)
                loaded.insert(item.id, item.updatedAt);
            m_decodedProse.removeIf([&](QHash<QUuid, DecodedProse>::iterator entry) {
                const auto found = loaded.constFind(entry.key());
                return found == loaded.constEnd() || *found != entry.value().updatedAt;
            });
            setItems({result.page.begin(), result.page.end()});
            setHasMore(result.hasMore);
            applyClaimFacts(result);
            finishLoading();
        });
}

void HomeFeedViewModel::loadMore()
{
    // An empty list has no last item to continue from, and a running read would make the position
    // taken here outdated.
    if (m_isLoading || !m_hasMore || m_items.empty())
        return;
    const VisitFeedItem oldest = m_items.back();
    auto visits = m_services.visits;
    auto invoices = m_services.invoices;
    runPage(
        [visits, invoices, oldest] {
            // Date and id together mark the position. With the date alone, visits sharing the date
            // of the last item could be skipped or repeated at the page boundary.
            QList<VisitFeedItem> page = visits->fetchFeed(oldest.date, pageSize, oldest.id);
            const bool full = page.size() == pageSize;
            return withClaimFacts(*visits, *invoices, std::move(page), full);
        },
        [this](PageResult result) {
            setHasMore(result.hasMore);
            std::vector<VisitFeedItem> items = m_items;
            for (const VisitFeedItem &item : result.page) {
                // A visit whose date changed since the earlier read can turn up again further
                // down. The check runs against m_items, which stays unchanged until setItems
                // below.
                if (!itemById(item.id))
                    items.push_back(item);
            }
            setItems(std::move(items));
            applyClaimFacts(result);
            // Plain setLoading is enough: the list can only be non-empty after a load or refresh,
            // and those have already set m_hasLoaded.
            setLoading(false);
        });
}

// Reads the loaded range again, so a user who has scrolled down keeps the length of the list. An
// empty list has no oldest visit, and fetchRange then reads a single page.
void HomeFeedViewModel::refresh()
{
    std::optional<VisitFeedItem> oldest;
    if (!m_items.empty())
        oldest = m_items.back();
    auto visits = m_services.visits;
    auto invoices = m_services.invoices;
    runPage(
        [visits, invoices, oldest] {
            bool hasMore = false;
            QList<VisitFeedItem> range = fetchRange(*visits, oldest, hasMore);
            return withClaimFacts(*visits, *invoices, std::move(range), hasMore);
        },
        [this](PageResult result) {
            setItems({result.page.begin(), result.page.end()});
            setHasMore(result.hasMore);
            applyClaimFacts(result);
            finishLoading();
        });
}

void HomeFeedViewModel::loadIfEmpty()
{
    if (m_items.empty())
        load();
}

void HomeFeedViewModel::applyClaimFacts(const PageResult &result)
{
    // The page is already shown at this point. A failed facts read reports its error and leaves
    // the summaries and slots as they are.
    if (result.factsError) {
        setError(result.factsError);
        return;
    }
    for (const VisitDaySummary &summary : result.facts->summaries)
        m_daySummaries.insert(summary.day, summary);
    for (auto it = result.facts->slotsByVisit.cbegin(); it != result.facts->slotsByVisit.cend(); ++it)
        m_claimSlots.insert(it.key(), it.value());
    summariesChanged();
    // Items just added may have no decoded notes yet, and a search in progress has to cover them
    // too.
    restartSearchIndexing();
}

void HomeFeedViewModel::finishLoading()
{
    setLoading(false);
    if (!m_hasLoaded) {
        m_hasLoaded = true;
        Q_EMIT hasLoadedChanged();
    }
}

// Events

void HomeFeedViewModel::handleAppEvent(const AppEvent &event)
{
    switch (event.kind()) {
    case AppEvent::Kind::visitCreated:
    case AppEvent::Kind::visitUpdated:
    case AppEvent::Kind::patientUpdated:
        refresh();
        break;
    case AppEvent::Kind::visitDeleted:
        // The visit leaves the list at once, without waiting for the database. This comes before
        // refresh, which takes its extent from the last item still in m_items. An event without an
        // id just refreshes.
        if (const std::optional<QUuid> id = event.id())
            removeVisit(*id);
        refresh();
        break;
    case AppEvent::Kind::patientDeleted:
        if (const std::optional<QUuid> id = event.id())
            removeVisits(*id);
        refresh();
        break;
    case AppEvent::Kind::dataReloadRequested:
        load();
        break;
    default:
        break;
    }
}

void HomeFeedViewModel::removeVisit(const QUuid &id)
{
    const VisitFeedItem *item = itemById(id);
    if (!item)
        return;
    // The day is taken now because item points into m_items, which setItems replaces below.
    const QDateTime day = dayOf(item->date);
    std::vector<VisitFeedItem> items = m_items;
    std::erase_if(items, [&](const VisitFeedItem &each) { return each.id == id; });
    m_claimSlots.remove(id);
    m_decodedProse.remove(id);
    m_visibleVisitDays.remove(id);
    setItems(std::move(items));
    // Has to follow setItems, since it looks in m_items for other visits of the day.
    dropSummariesOfEmptyDays({day});
}

void HomeFeedViewModel::removeVisits(const QUuid &patientId)
{
    QSet<QDateTime> days;
    std::vector<VisitFeedItem> items;
    for (const VisitFeedItem &item : m_items) {
        if (item.patientId != patientId) {
            items.push_back(item);
            continue;
        }
        days.insert(dayOf(item.date));
        m_claimSlots.remove(item.id);
        m_decodedProse.remove(item.id);
        m_visibleVisitDays.remove(item.id);
    }
    // No loaded visit belongs to the patient, so there is nothing to redraw.
    if (days.isEmpty())
        return;
    setItems(std::move(items));
    dropSummariesOfEmptyDays(days);
}

// A day with other visits left keeps its summary until the refresh that follows a removal reads
// it again; a day left without loaded visits has no header to show it.
void HomeFeedViewModel::dropSummariesOfEmptyDays(const QSet<QDateTime> &days)
{
    bool changed = false;
    for (const QDateTime &day : days) {
        const bool stillShown = std::any_of(m_items.begin(), m_items.end(),
                                            [&](const VisitFeedItem &item) { return dayOf(item.date) == day; });
        // remove stands on the left of the || on purpose: the other way round, the first removed
        // day would short-circuit the rest and leave their summaries in place.
        if (!stillShown)
            changed = m_daySummaries.remove(day) > 0 || changed;
    }
    if (changed)
        summariesChanged();
}

// Search, day filter and note texts

void HomeFeedViewModel::setSearchText(const QString &text)
{
    const bool changed = text != m_searchText;
    m_searchText = text;
    if (changed)
        Q_EMIT searchTextChanged();
    // Runs before rebuildRows because it sets m_isIndexingSearch, which matchesFilters reads to
    // decide whether visits with undecoded notes stay in the list.
    restartSearchIndexing();
    rebuildRows();
}

bool HomeFeedViewModel::isSearching() const
{
    // A text that FoldedQuery makes no query from counts as no search at all.
    return FoldedQuery::make(m_searchText).has_value();
}

bool HomeFeedViewModel::isFiltering() const
{
    return isSearching() || m_activeSummaryFilter.has_value();
}

// Each call stops the waiting timer and cancels the running index call, so fast typing keeps
// pushing the decode back until a pause. Without a search, or with all notes decoded, no new run
// is started.
void HomeFeedViewModel::restartSearchIndexing()
{
    m_indexTimer.stop();
    m_indexCall.cancel();
    if (!isSearching()) {
        setIndexing(false);
        return;
    }
    const bool undecoded = std::any_of(m_items.begin(), m_items.end(),
                                       [this](const VisitFeedItem &item) { return !prose(item).has_value(); });
    // The flag goes up while the timer is still waiting, not when decoding starts. Otherwise
    // visits that match only in their notes would vanish for the length of the delay.
    setIndexing(undecoded);
    if (undecoded)
        m_indexTimer.start();
}

void HomeFeedViewModel::indexSearch()
{
    const std::vector<VisitFeedItem> items = m_items;
    m_indexCall.run(
        [items] {
            QList<Decoded> decoded;
            for (const VisitFeedItem &item : items)
                decoded.append(Decoded::of(item));
            return decoded;
        },
        [this](QList<Decoded> decoded) {
            // The order matters: the texts are stored and the flag is lowered before the rows are
            // rebuilt, so the filter judges visits by their notes and no longer keeps undecoded
            // ones.
            storeProse(decoded);
            setIndexing(false);
            rebuildRows();
        },
        [this](ErrorState) { setIndexing(false); });
}

// Queues a visit for the next batch. Unknown ids and notes already decoded are ignored, a repeated
// request collapses in the set, and a timer already running is left alone.
void HomeFeedViewModel::loadProse(const QString &visitId)
{
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    const VisitFeedItem *item = id ? itemById(*id) : nullptr;
    if (!item || prose(*item))
        return;
    m_proseRequests.insert(*id);
    if (!m_proseTimer.isActive())
        m_proseTimer.start();
}

void HomeFeedViewModel::decodePendingProse()
{
    QList<VisitFeedItem> wanted;
    for (const QUuid &id : std::as_const(m_proseRequests)) {
        // Between the request and this call the visit may have been removed or decoded by the
        // search index, so both are checked again.
        if (const VisitFeedItem *item = itemById(id); item && !prose(*item))
            wanted << *item;
    }
    // Cleared before the decode starts, so requests arriving meanwhile form a new batch.
    m_proseRequests.clear();
    if (wanted.isEmpty())
        return;
    runInBackground(
        this,
        [wanted] {
            QList<Decoded> decoded;
            for (const VisitFeedItem &item : wanted)
                decoded.append(Decoded::of(item));
            return decoded;
        },
        [this](const QList<Decoded> &decoded) {
            storeProse(decoded);
            // New texts can change which visits match only during a search; otherwise the refresh
            // in storeProse is enough.
            if (isSearching())
                rebuildRows();
        });
}

// Runs inside background work, so it uses only the item passed in and the shared cache. The item's
// updatedAt travels with the text, which lets storeProse tell whether the result still fits the
// current save.
HomeFeedViewModel::Decoded HomeFeedViewModel::Decoded::of(const VisitFeedItem &item)
{
    const QString text = VisitProseCache::shared().prose(item);
    return {item, {item.updatedAt, text, item.foldedSearchTexts(text)}};
}

void HomeFeedViewModel::storeProse(const QList<Decoded> &decoded)
{
    for (const Decoded &each : decoded) {
        // A decode of an older save that ends after a newer one must not replace it.
        const VisitFeedItem *item = itemById(each.item.id);
        if (item && item->updatedAt == each.prose.updatedAt)
            m_decodedProse.insert(each.item.id, each.prose);
    }
    m_rows.refreshAll();
    requestProseOfShownRows();
}

// The rows on screen ask for their notes when they are made; a reload or a save elsewhere that
// leaves one without the text of its current save asks again here, so no row stays pending.
void HomeFeedViewModel::requestProseOfShownRows()
{
    for (auto it = m_visibleVisitDays.cbegin(); it != m_visibleVisitDays.cend(); ++it) {
        if (const VisitFeedItem *item = itemById(it.key()); item && !prose(*item))
            m_proseRequests.insert(item->id);
    }
    if (!m_proseRequests.isEmpty() && !m_proseTimer.isActive())
        m_proseTimer.start();
}

// An empty optional means the text of the current save is not decoded yet. A visit with an empty
// note still yields a value, so callers must test the optional and not the string.
std::optional<QString> HomeFeedViewModel::prose(const VisitFeedItem &item) const
{
    const auto found = m_decodedProse.constFind(item.id);
    if (found == m_decodedProse.constEnd() || found->updatedAt != item.updatedAt)
        return std::nullopt;
    return found->text;
}

bool HomeFeedViewModel::matchesFilters(const VisitFeedItem &item, const QDateTime &groupDay,
                                       const std::optional<FoldedQuery> &query) const
{
    // The claims filter narrows only its own day; visits of other days pass on to the search test.
    // On the filtered day, a visit without a known slot is hidden.
    if (m_activeSummaryFilter && *m_activeSummaryFilter == groupDay) {
        const auto slot = m_claimSlots.constFind(item.id);
        if (slot == m_claimSlots.constEnd() || !slot->needsReview)
            return false;
    }
    if (!query)
        return true;
    const auto decoded = m_decodedProse.constFind(item.id);
    if (decoded != m_decodedProse.constEnd() && decoded->updatedAt == item.updatedAt)
        return VisitFeedItem::matchesFolded(*query, decoded->foldedSearchTexts);
    if (m_isIndexingSearch)
        return true; // stays until its note text is known
    // Indexing has ended without a text for this visit, for instance after a failure, so it is
    // matched with no note text given.
    return item.matches(*query, std::nullopt);
}

std::vector<HomeFeedViewModel::Group> HomeFeedViewModel::filteredGroups() const
{
    const std::optional<FoldedQuery> query = FoldedQuery::make(m_searchText);
    std::vector<Group> groups;
    for (const Group &group : m_dayGroups) {
        Group kept{group.date, {}};
        for (const VisitFeedItem &item : group.visits) {
            if (matchesFilters(item, group.date, query))
                kept.visits.push_back(item);
        }
        // A day without a matching visit is dropped completely, so no header stands above an empty
        // section.
        if (!kept.visits.empty())
            groups.push_back(std::move(kept));
    }
    return groups;
}

QString HomeFeedViewModel::activeFilterDay() const
{
    return m_activeSummaryFilter ? isoDay(*m_activeSummaryFilter) : QString();
}

// A second call for the same day switches the filter off, while a call for another day moves it
// there, so at most one day is filtered at a time.
void HomeFeedViewModel::toggleClaimsNeedingReview(const QString &isoDay)
{
    const std::optional<QDateTime> day = dayFromIso(isoDay);
    if (!day)
        return;
    setActiveSummaryFilter(m_activeSummaryFilter == day ? std::nullopt : day);
}

void HomeFeedViewModel::showAllVisits(const QString &isoDay)
{
    // An unreadable day gives an empty optional, which never equals the set filter, so such a call
    // changes nothing.
    if (m_activeSummaryFilter && m_activeSummaryFilter == dayFromIso(isoDay))
        setActiveSummaryFilter(std::nullopt);
}

// Returns whether a filter was actually cleared, so a caller can tell a handled request from one
// that had no effect.
bool HomeFeedViewModel::clearSummaryFilter()
{
    if (!m_activeSummaryFilter)
        return false;
    setActiveSummaryFilter(std::nullopt);
    return true;
}

void HomeFeedViewModel::setActiveSummaryFilter(const std::optional<QDateTime> &day)
{
    if (day == m_activeSummaryFilter)
        return;
    m_activeSummaryFilter = day;
    Q_EMIT activeSummaryFilterChanged();
    // The header map contains filterActive, so headers must be read again although no summary has
    // changed.
    ++m_summaryRevision;
    Q_EMIT daySummariesChanged();
    rebuildRows();
}

QVariantMap HomeFeedViewModel::dayHeader(const QString &isoDay) const
{
    const std::optional<QDateTime> day = dayFromIso(isoDay);
    if (!day)
        return {};
    // A day whose summary has not been loaded gets zero counts instead of an empty header.
    const VisitDaySummary summary = m_daySummaries.value(*day, VisitDaySummary{*day, 0, 0, 0});
    const QDateTime now = nowFrom(m_services.clock);
    // Only today (0) and yesterday (1) get a subtitle with weekday and date; a day 2 or more back
    // gets an empty one.
    const qint64 daysAgo = m_calendar.daysBetween(*day, now);
    const QLocale locale;
    QVariantMap header;
    header.insert(QStringLiteral("title"), relativeDayHeader(*day, now, m_calendar.timeZone(), locale));
    header.insert(QStringLiteral("subtitle"),
                  daysAgo == 0 || daysAgo == 1
                      ? RecencyText::formatSkeleton(QStringLiteral("EEEEMMMMd"), *day, m_calendar, locale)
                      : QString());
    header.insert(QStringLiteral("visitCountText"), LocalizedStrings::visitCount(summary.visitCount));
    header.insert(QStringLiteral("claimsCount"), summary.claimsNeedingReviewCount);
    header.insert(QStringLiteral("claimsText"), summary.claimsNeedingReviewCount > 0
                                                    ? LocalizedStrings::claimsNeedReview(summary.claimsNeedingReviewCount)
                                                    : QString());
    header.insert(QStringLiteral("filterActive"), m_activeSummaryFilter == day);
    return header;
}

// Looks the visit up in the background and announces it on the event bus. A failed look-up is
// logged and opens nothing; it does not set the error message on screen.
void HomeFeedViewModel::openVisit(const QString &visitId)
{
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    if (!id || !m_services.eventBus)
        return;
    runInBackground(
        this,
        [visits = m_services.visits, id = *id]() -> std::optional<Visit> {
            try {
                return visits->fetch(id);
            } catch (...) {
                qCWarning(lcAppError).noquote() << "Could not open the visit:"
                                                << SafeErrorDescription::describe(std::current_exception());
                return std::nullopt; // a failed look-up opens nothing
            }
        },
        // The window clicked in opens the visit, not every window (the look-up takes a moment).
        [this, window = QPointer<QWindow>(QGuiApplication::focusWindow())](const std::optional<Visit> &visit) {
            // The window was captured when the look-up started, so a later change of focus does
            // not redirect the visit. The QPointer reads as null if that window has been destroyed
            // meanwhile.
            if (visit)
                m_services.eventBus->send(AppEvent::visitSelected(*visit, window));
        });
}

// Claim observation of the days on screen

void HomeFeedViewModel::visitRowVisibilityChanged(const QString &visitId, bool visible)
{
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    if (!id)
        return;
    // Hiding works even for a visit no longer loaded, whereas showing needs the loaded item to
    // find its day.
    if (!visible) {
        m_visibleVisitDays.remove(*id);
    } else if (const VisitFeedItem *item = itemById(*id)) {
        m_visibleVisitDays.insert(*id, dayOf(item->date));
    }
    updateClaimObservation();
}

void HomeFeedViewModel::headerVisibilityChanged(const QString &isoDay, bool visible)
{
    const std::optional<QDateTime> day = dayFromIso(isoDay);
    if (!day)
        return;
    // Headers are counted per day because a new header for a day can appear before the old one
    // goes: 1, 2, then 1 keeps the day visible. The entry is erased at zero, and hiding a day with
    // no entry is ignored.
    if (visible) {
        ++m_visibleHeaderDays[*day];
    } else if (auto found = m_visibleHeaderDays.find(*day); found != m_visibleHeaderDays.end() && --found.value() <= 0) {
        m_visibleHeaderDays.erase(found);
    }
    updateClaimObservation();
}

// With both maps empty, the update below ends the running observation.
void HomeFeedViewModel::feedHidden()
{
    m_visibleHeaderDays.clear();
    m_visibleVisitDays.clear();
    updateClaimObservation();
}

// Observes the union of the days of visible headers and visible rows, so a day stays covered while
// its header is scrolled away. Scrolling within the same days keeps the running observation.
void HomeFeedViewModel::updateClaimObservation()
{
    QSet<QDateTime> wanted;
    for (auto it = m_visibleHeaderDays.cbegin(); it != m_visibleHeaderDays.cend(); ++it)
        wanted.insert(it.key());
    for (const QDateTime &day : std::as_const(m_visibleVisitDays))
        wanted.insert(day);
    if (wanted == m_observedDays)
        return;
    m_observedDays = wanted;
    m_claimObservation.reset();
    // Raised even when no day is left, so a late value of the observation just ended is discarded
    // as well.
    const quint64 generation = ++m_observationGeneration;
    if (wanted.isEmpty())
        return;
    // A set has no fixed order, so the days are sorted before they are passed on.
    QList<QDateTime> sorted(wanted.begin(), wanted.end());
    std::sort(sorted.begin(), sorted.end());
    ++m_observationStarts;
    m_claimObservation = m_services.visits->observeDaySummaries(
        sorted,
        [this, wanted, generation](VisitClaimFacts facts) { applyObservedFacts(facts, wanted, generation); },
        this);
}

void HomeFeedViewModel::applyObservedFacts(const VisitClaimFacts &facts, const QSet<QDateTime> &days,
                                           quint64 generation)
{
    if (generation != m_observationGeneration)
        return; // a value of an observation already replaced
    // Loaded visits of the observed days that are absent from the facts get a default slot, which
    // clears the mark of a claim no longer linked.
    for (const VisitFeedItem &item : m_items) {
        if (days.contains(dayOf(item.date)))
            m_claimSlots.insert(item.id, facts.slotsByVisit.value(item.id));
    }
    for (const VisitDaySummary &summary : facts.daySummaries)
        m_daySummaries.insert(summary.day, summary);
    // Once the filtered day's count falls to 0, say from 1 after the last review, the filter would
    // leave that day without rows, so it is lifted.
    if (m_activeSummaryFilter && days.contains(*m_activeSummaryFilter)) {
        const auto summary = m_daySummaries.constFind(*m_activeSummaryFilter);
        if (summary != m_daySummaries.constEnd() && summary->claimsNeedingReviewCount == 0)
            setActiveSummaryFilter(std::nullopt);
    }
    summariesChanged();
}

// State

void HomeFeedViewModel::setItems(std::vector<VisitFeedItem> items)
{
    // Compared before the move below, which replaces the old list.
    const bool changed = items != m_items;
    m_items = std::move(items);
    if (changed) {
        // Grouped once here, not on every keystroke of a search.
        m_dayGroups = Group::groupedByDay(m_items, m_calendar.timeZone());
        Q_EMIT itemsChanged();
    }
    // Runs even for an equal list, because the claim slots the filter reads may have changed, as
    // they do in load.
    rebuildRows();
    requestProseOfShownRows();
}

void HomeFeedViewModel::rebuildRows()
{
    std::vector<VisitFeedListModel::Row> rows;
    const std::vector<Group> groups = filteredGroups();
    for (const Group &group : groups) {
        const QString day = isoDay(group.date);
        bool first = true;
        for (const VisitFeedItem &item : group.visits) {
            // The last field is false for the first row of a day and true for the rest: three
            // visits on one day give false, true, true.
            rows.push_back({item, day, !first});
            first = false;
        }
    }
    m_rows.setRows(std::move(rows));
    const int sections = static_cast<int>(groups.size());
    const bool filtering = isFiltering();
    // Signals only a change in the number of sections or in the filtering state; changes to the
    // rows themselves go through m_rows. m_wasFiltering is updated after this test because both
    // tests need the old value.
    if (sections != m_sectionCount || filtering != m_wasFiltering) {
        m_sectionCount = sections;
        Q_EMIT rowsChanged();
    }
    if (filtering != m_wasFiltering) {
        m_wasFiltering = filtering;
        Q_EMIT filteringChanged();
    }
}

void HomeFeedViewModel::summariesChanged()
{
    ++m_summaryRevision;
    Q_EMIT daySummariesChanged();
    m_rows.refreshAll();
    // Slots decide which rows exist only while a day filter is set; otherwise refreshing the
    // existing rows is enough.
    if (m_activeSummaryFilter)
        rebuildRows();
}

void HomeFeedViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    // The value is stored before the signal, so a handler reading the property sees the new state.
    // The two setters below follow the same order.
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void HomeFeedViewModel::setHasMore(bool hasMore)
{
    if (hasMore == m_hasMore)
        return;
    m_hasMore = hasMore;
    Q_EMIT hasMoreChanged();
}

void HomeFeedViewModel::setIndexing(bool indexing)
{
    if (indexing == m_isIndexingSearch)
        return;
    m_isIndexingSearch = indexing;
    Q_EMIT isIndexingSearchChanged();
}

void HomeFeedViewModel::setError(const std::exception_ptr &error)
{
    // Wrapped in the same database error as a failure in runPage, so both kinds reach the screen
    // in the same form.
    showError(ErrorState::from(std::make_exception_ptr(AppError::databaseError(error))));
}

void HomeFeedViewModel::showError(ErrorState error)
{
    // Only the latest description is kept; a newer error replaces one not yet cleared.
    m_errorMessage = error.description;
    Q_EMIT errorChanged();
}

void HomeFeedViewModel::clearError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorChanged();
}

// Empty means that no facts are held for the visit, which differs from a default slot, stored when
// facts were read and no invoice was linked.
std::optional<VisitClaimSlot> HomeFeedViewModel::claimSlot(const QUuid &visitId) const
{
    const auto found = m_claimSlots.constFind(visitId);
    if (found == m_claimSlots.constEnd())
        return std::nullopt;
    return *found;
}

QString HomeFeedViewModel::isoDay(const QDateTime &moment) const
{
    return m_calendar.dayOf(moment).toString(Qt::ISODate);
}

// Counterpart of isoDay: "2024-03-05" becomes the start of that day in m_calendar, while
// "2024-02-30" is no valid date and gives an empty optional.
std::optional<QDateTime> HomeFeedViewModel::dayFromIso(const QString &isoDay) const
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    return m_calendar.startOfDay(day);
}

// Summaries, the day filter and the visible days are all compared by start of day, so a visit's
// date must pass through here before it is compared with them.
QDateTime HomeFeedViewModel::dayOf(const QDateTime &moment) const
{
    return m_calendar.startOfDay(moment);
}

// Searches linearly and returns a pointer into m_items, or null if the visit is not loaded. The
// pointer is valid only until setItems replaces the list, so it must not be kept or handed to
// background work.
const VisitFeedItem *HomeFeedViewModel::itemById(const QUuid &id) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const VisitFeedItem &item) { return item.id == id; });
    return found == m_items.end() ? nullptr : &*found;
}

} // namespace mivra
