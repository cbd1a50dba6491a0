#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

class QThreadPool;

namespace mivra {

// The pages of a stored invoice file for the invoice image viewer: the file is read and opened
// (decrypted) in memory on the viewers' own threads, each image of it (or each PDF page) becomes
// one page of at most 1680 pixels on its longer side with the photo's orientation applied. Pages
// are drawn when they are shown, and only the page shown and its neighbours are kept drawn: a
// scanned PDF of hundreds of pages holds its file and three pages, not hundreds of pictures. A
// newer file always wins: what an older load brings back is dropped. A file that cannot be read
// or opened is a failure of its own (logged), not the "still syncing" state of a file that is not
// here yet. GUI thread.
class InvoicePages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(int pageIndex READ pageIndex WRITE setPageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(QImage currentPage READ currentPage NOTIFY pageIndexChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY pageIndexChanged)

public:
    static constexpr int maxPixelSize = 1680;
    // Pages kept drawn on either side of the one shown, so that the next and previous are at hand.
    static constexpr int keptNeighbours = 1;

    enum class State {
        unavailable, // no file given, or none here yet
        loading,     // reading; the pages of the file before stay on screen
        shown,       // pages to show
        failed,      // the file is here but could not be opened or holds no picture
    };
    Q_ENUM(State)

    // A file read and opened, with its first page drawn.
    struct Opened {
        QByteArray bytes; // the opened file: its other pages are drawn from it when shown
        int pageCount = 0;
        QImage firstPage;
        bool failed = false; // here, but unreadable or without a picture
    };

    explicit InvoicePages(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    int pageCount() const { return m_pageCount; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    Q_INVOKABLE void previous() { setPageIndex(m_pageIndex - 1); }
    Q_INVOKABLE void next() { setPageIndex(m_pageIndex + 1); }
    // The page shown; empty while it is being drawn or when it cannot be drawn.
    QImage currentPage() const { return m_drawn.value(m_pageIndex); }
    QString pageText() const;
    State state() const { return m_state; }
    // How many pages are drawn and kept now: never more than the shown one and its neighbours.
    int heldPageCount() const { return int(m_drawn.size()); }

    // Reads, opens and counts a file and draws its first page; any thread. An empty path or a
    // file that is not here gives no pages and no failure.
    static Opened open(const QString &path, const std::optional<QByteArray> &key);
    // How many pages opened bytes hold (PDF pages, or the images of an image file); 0 when they
    // hold none that can be read. Any thread.
    static int countPages(const QByteArray &bytes);
    // Page `index` of opened bytes, oriented and scaled down; empty when it cannot be drawn. Any
    // thread.
    static QImage decodePage(const QByteArray &bytes, int index);
    // The key stored files are sealed with: the device data key unless a store with a key of its
    // own (a test's) is in use. Set before any viewer loads.
    static void setEncryptionKey(std::optional<QByteArray> key);
    // The threads that read and decode the viewers' files.
    static QThreadPool &decodePool();

signals:
    void urlChanged();
    void pagesChanged();
    void pageIndexChanged();
    void stateChanged();

private:
    void setState(State state);
    void show(Opened opened);
    // Drops the pages away from the shown one and draws the missing ones near it, the shown first.
    void keepPagesNearShown();
    void draw(int index);
    bool isNearShown(int index) const { return std::abs(index - m_pageIndex) <= keptNeighbours; }

    QString m_url;
    QByteArray m_bytes;
    int m_pageCount = 0;
    QHash<int, QImage> m_drawn;
    QSet<int> m_drawing;
    int m_pageIndex = 0;
    // The shown page, for the decoding threads.
    std::shared_ptr<std::atomic<int>> m_shownIndex = std::make_shared<std::atomic<int>>(0);
    State m_state = State::unavailable;
    quint64 m_generation = 0;
};

} // namespace mivra
