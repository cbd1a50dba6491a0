#pragma once

#include "Async/AsyncCall.h"
#include "Async/ErrorState.h"
#include "Database/DatabaseObservation.h"
#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Domain/VisitClaimSlot.h"
#include "Domain/VisitDaySummary.h"
#include "Domain/VisitFeedItem.h"
#include "Home/VisitFeedListModel.h"
#include "Infrastructure/VisitGroup.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

class AppEvent;
class EventBus;
class InsuranceInvoiceRepository;
class VisitRepository;
struct VisitClaimFacts;

// The home feed: the practice's visits newest first, loaded in pages of 24 on the repository's
// (date, id) cursor and grouped by calendar day, each day with its counts and each visit with the
// state of its claim; searchable over the loaded visits (names, demographics, insurer and note
// text) and narrowable to one day's claims needing review. Keeps itself current from the event
// bus, and the claim state of the days on screen from a database observation.
//
// Every page operation carries a generation: a load or refresh makes every earlier page
// operation stale, and a stale result is dropped. Main thread; repository calls run on the pool.
class HomeFeedViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screens")

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY searchTextChanged)
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY filteringChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool isIndexingSearch READ isIndexingSearch NOTIFY isIndexingSearchChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY rowsChanged)
    Q_PROPERTY(QString activeFilterDay READ activeFilterDay NOTIFY activeSummaryFilterChanged)
    Q_PROPERTY(int summaryRevision READ summaryRevision NOTIFY daySummariesChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(mivra::VisitFeedListModel *rows READ rows CONSTANT)
    // The feed's last scroll position while unfiltered; plain storage the screen reads and writes.
    Q_PROPERTY(qreal scrollOffset MEMBER m_scrollOffset)

public:
    static constexpr int pageSize = 24;

    struct Services {
        std::shared_ptr<const VisitRepository> visits;
        std::shared_ptr<const InsuranceInvoiceRepository> invoices;
        EventBus *eventBus = nullptr;
        Clock clock;
        std::optional<Calendar> calendar; // the user's calendar when absent
    };
    struct Timings {
        int searchIndexDelayMs = 120; // the pause in typing before notes are decoded for a search
    };

    using Group = VisitGroup<VisitFeedItem>;

    HomeFeedViewModel(Services services, Timings timings, QObject *parent = nullptr);
    explicit HomeFeedViewModel(Services services, QObject *parent = nullptr)
        : HomeFeedViewModel(std::move(services), Timings{}, parent)
    {
    }
    ~HomeFeedViewModel() override;

    // Loads the newest page and replaces the loaded window.
    void load();
    // The next older page, appended; nothing while a page operation runs, at the end, or before
    // anything was loaded.
    Q_INVOKABLE void loadMore();
    // Reads the loaded range again (new visits, edits and moves inside it) and keeps it.
    void refresh();
    // What the screen does when shown: the first page, unless visits are loaded already.
    Q_INVOKABLE void loadIfEmpty();
    void handleAppEvent(const AppEvent &event);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool isSearching() const;
    bool isFiltering() const;
    bool isLoading() const { return m_isLoading; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool hasMore() const { return m_hasMore; }
    bool isIndexingSearch() const { return m_isIndexingSearch; }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    int sectionCount() const { return m_sectionCount; }
    QString errorMessage() const { return m_errorMessage; }
    Q_INVOKABLE void clearError();
    VisitFeedListModel *rows() { return &m_rows; }
    int summaryRevision() const { return m_summaryRevision; }

    // The day filter, by ISO day ("2026-03-12").
    QString activeFilterDay() const;
    std::optional<QDateTime> activeSummaryFilter() const { return m_activeSummaryFilter; }
    Q_INVOKABLE void toggleClaimsNeedingReview(const QString &isoDay);
    Q_INVOKABLE void showAllVisits(const QString &isoDay);
    // Whether a filter was on.
    Q_INVOKABLE bool clearSummaryFilter();

    // The header of one day: title, subtitle, visitCountText, claimsCount, claimsText and
    // filterActive; zero counts until the day's summary is known.
    Q_INVOKABLE QVariantMap dayHeader(const QString &isoDay) const;

    // Rows decode their notes only while shown; requests are gathered and decoded off the thread.
    Q_INVOKABLE void loadProse(const QString &visitId);
    // Publishes the visit for the shell to open; a visit deleted meanwhile opens nothing.
    Q_INVOKABLE void openVisit(const QString &visitId);

    // What is on screen, for the claim observation: rows and day headers as they come and go, and
    // the whole feed leaving.
    Q_INVOKABLE void visitRowVisibilityChanged(const QString &visitId, bool visible);
    Q_INVOKABLE void headerVisibilityChanged(const QString &isoDay, bool visible);
    Q_INVOKABLE void feedHidden();

    // For the rows and for tests.
    const Calendar &calendar() const { return m_calendar; }
    const std::vector<VisitFeedItem> &items() const { return m_items; }
    std::vector<Group> filteredGroups() const;
    const QHash<QDateTime, VisitDaySummary> &daySummaries() const { return m_daySummaries; }
    std::optional<VisitClaimSlot> claimSlot(const QUuid &visitId) const;
    std::optional<QString> prose(const VisitFeedItem &item) const;
    const QSet<QDateTime> &observedDays() const { return m_observedDays; }
    int observationStarts() const { return m_observationStarts; }
    QString isoDay(const QDateTime &moment) const;

Q_SIGNALS:
    void searchTextChanged();
    void filteringChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void hasMoreChanged();
    void isIndexingSearchChanged();
    void itemsChanged();
    void rowsChanged();
    void activeSummaryFilterChanged();
    void daySummariesChanged();
    void errorChanged();

private:
    struct ClaimFacts {
        QList<VisitDaySummary> summaries;
        QHash<QUuid, VisitClaimSlot> slotsByVisit;
    };
    struct PageResult {
        QList<VisitFeedItem> page;
        bool hasMore = false;
        std::optional<ClaimFacts> facts;
        std::exception_ptr factsError;
    };
    struct DecodedProse {
        QDateTime updatedAt;
        QString text;
        // What a search looks in, folded once when the notes are decoded, not on every keystroke.
        QStringList foldedSearchTexts;
    };
    // A visit's notes decoded off the main thread, with its search texts.
    struct Decoded {
        VisitFeedItem item;
        DecodedProse prose;
        static Decoded of(const VisitFeedItem &item);
    };

    static ClaimFacts fetchClaimFacts(const VisitRepository &visits, const InsuranceInvoiceRepository &invoices,
                                      const QList<VisitFeedItem> &page);
    static PageResult withClaimFacts(const VisitRepository &visits, const InsuranceInvoiceRepository &invoices,
                                     QList<VisitFeedItem> page, bool hasMore);
    static QList<VisitFeedItem> fetchRange(const VisitRepository &visits, const std::optional<VisitFeedItem> &oldest,
                                           bool &hasMore);

    void runPage(std::function<PageResult()> work, std::function<void(PageResult)> apply);
    void applyClaimFacts(const PageResult &result);
    void applyObservedFacts(const VisitClaimFacts &facts, const QSet<QDateTime> &days, quint64 generation);
    void setItems(std::vector<VisitFeedItem> items);
    void removeVisit(const QUuid &id);
    void removeVisits(const QUuid &patientId);
    void dropSummariesOfEmptyDays(const QSet<QDateTime> &days);
    void restartSearchIndexing();
    void indexSearch();
    void decodePendingProse();
    void requestProseOfShownRows();
    void storeProse(const QList<Decoded> &decoded);
    void updateClaimObservation();
    void rebuildRows();
    void setLoading(bool loading);
    void finishLoading();
    void setHasMore(bool hasMore);
    void setIndexing(bool indexing);
    void setActiveSummaryFilter(const std::optional<QDateTime> &day);
    void setError(const std::exception_ptr &error);
    void showError(ErrorState error);
    void summariesChanged();
    bool matchesFilters(const VisitFeedItem &item, const QDateTime &groupDay, const std::optional<FoldedQuery> &query) const;
    std::optional<QDateTime> dayFromIso(const QString &isoDay) const;
    QDateTime dayOf(const QDateTime &moment) const;
    const VisitFeedItem *itemById(const QUuid &id) const;

    Services m_services;
    Calendar m_calendar;
    VisitFeedListModel m_rows{*this};
    std::vector<VisitFeedItem> m_items;
    std::vector<Group> m_dayGroups; // m_items by day, newest first
    QHash<QDateTime, VisitDaySummary> m_daySummaries;
    QHash<QUuid, VisitClaimSlot> m_claimSlots;
    QHash<QUuid, DecodedProse> m_decodedProse; // one version per visit
    QString m_searchText;
    std::optional<QDateTime> m_activeSummaryFilter;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_hasMore = true;
    bool m_isIndexingSearch = false;
    bool m_wasFiltering = false;
    int m_sectionCount = 0;
    int m_summaryRevision = 0;
    QString m_errorMessage;
    qreal m_scrollOffset = 0;

    AsyncCall m_pageCall{this};
    AsyncCall m_indexCall{this};
    QTimer m_indexTimer;
    QTimer m_proseTimer;
    QSet<QUuid> m_proseRequests;

    QHash<QDateTime, int> m_visibleHeaderDays; // day -> headers of it on screen
    QHash<QUuid, QDateTime> m_visibleVisitDays;
    QSet<QDateTime> m_observedDays;
    RepositoryObservation m_claimObservation;
    quint64 m_observationGeneration = 0;
    int m_observationStarts = 0;
};

} // namespace mivra
