/*
 * Checks a cache that keeps the decoded text of visit notes under the visit's id and save time. A
 * lookup decodes on the first request for a version and answers from the cache afterwards. A
 * counting decoder makes this visible, and a run with several threads checks that concurrent
 * lookups give the right texts without extra entries.
 */
#include "Domain/VisitProseCache.h"

#include "Domain/RichText.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

VisitFeedItem itemWithNotes(const QString &encodedNotes)
{
    VisitFeedItem item;
    item.id = QUuid::createUuid();
    item.updatedAt = QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC);
    item.encodedNotes = encodedNotes;
    return item;
}

// The real decoding, counted.
struct CountingDecoder {
    // Copies of the decoder share this counter, so calls through a copy held by the cache still
    // show in the test's own object.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    QString operator()(const QString &encoded) const
    {
        ++*calls;
        return VisitProseCache::decode(encoded);
    }
};

TEST(VisitProseCache, DecodesEachVisitVersionOnce)
{
    CountingDecoder decoder;
    VisitProseCache cache(decoder);
    VisitFeedItem item = itemWithNotes(RichText(QStringLiteral("Control")).toStoredText());
    EXPECT_EQ(cache.prose(item), QStringLiteral("Control"));
    EXPECT_EQ(cache.prose(item), QStringLiteral("Control"));
    EXPECT_EQ(*decoder.calls, 1);

    // Saved again: a new version, decoded again; the old one stays.
    item.updatedAt = item.updatedAt.addSecs(60);
    // The later save time makes a new key, so the new notes are decoded instead of the old text
    // being returned.
    item.encodedNotes = RichText(QStringLiteral("Control 2")).toStoredText();
    EXPECT_EQ(cache.prose(item), QStringLiteral("Control 2"));
    EXPECT_EQ(*decoder.calls, 2);
    EXPECT_EQ(cache.size(), 2);
    // Going back 60 seconds rebuilds the first key, whose text must still be there.
    EXPECT_EQ(cache.cached({item.id, item.updatedAt.addSecs(-60)}), QStringLiteral("Control"));
}

TEST(VisitProseCache, ReadsRichTextAsItsCharactersAndAnythingElseUnchanged)
{
    RichTextRun bold;
    bold.text = QStringLiteral("Dolor ");
    bold.bold = true;
    RichTextRun red;
    red.text = QStringLiteral("torácico");
    red.color = QStringLiteral("#CC0000");
    const QString rich = RichText(std::vector<RichTextRun>{bold, red}).toStoredText();

    VisitProseCache cache;
    EXPECT_EQ(cache.prose(itemWithNotes(rich)), QStringLiteral("Dolor torácico"));
    // "42" and the last text are valid JSON but not stored rich text, so being parseable must not
    // be enough to change them.
    for (const QString &stored : {QString(), QStringLiteral("Paciente estable.\nCita en 2 semanas"),
                                  QStringLiteral("42"), QStringLiteral("{\"text\":\"x\"}")})
        EXPECT_EQ(cache.prose(itemWithNotes(stored)), stored);
}

TEST(VisitProseCache, ServesManyThreadsAtOnce)
{
    VisitProseCache cache;
    constexpr int count = 200;
    std::vector<VisitFeedItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(itemWithNotes(RichText(QStringLiteral("nota %1").arg(i)).toStoredText()));

    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Starts are 25 apart, so eight threads begin at 0, 25 and so on up to 175, and each wraps
        // round all 200 items. Every item is thus requested eight times.
        threads.emplace_back([&, t] {
            for (int i = 0; i < count; ++i) {
                const int index = (i + t * 25) % count;
                if (cache.prose(items[size_t(index)]) != QStringLiteral("nota %1").arg(index))
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    // The items share one save time, so their ids alone keep the entries apart.
    EXPECT_EQ(cache.size(), count);
}

TEST(VisitProseCache, SharedIsOneInstance)
{
    EXPECT_EQ(&VisitProseCache::shared(), &VisitProseCache::shared());
}

} // namespace
