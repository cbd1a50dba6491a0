#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QThreadPool;

namespace mivra {

// The pages of a stored invoice file for the invoice image viewer: the file is read and opened
// (decrypted) in memory on the viewers' own threads, each image of it (or each PDF page) becomes
// one page of at most 1680 pixels on its longer side with the photo's orientation applied. A newer file always
// wins: what an older load brings back is dropped. A file that cannot be read or opened is a
// failure of its own (logged), not the "still syncing" state of a file that is not here yet.
// GUI thread.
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

    enum class State {
        unavailable, // no file given, or none here yet
        loading,     // reading; the pages of the file before stay on screen
        shown,       // pages to show
        failed,      // the file is here but could not be opened or holds no picture
    };
    Q_ENUM(State)

    struct Loaded {
        QList<QImage> pages;
        bool failed = false;
        bool hasMorePages = false; // only the first page was read; the others follow
        QByteArray bytes;          // the opened file, kept while more pages are to come
    };

    explicit InvoicePages(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    int pageCount() const { return int(m_pages.size()); }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    Q_INVOKABLE void previous() { setPageIndex(m_pageIndex - 1); }
    Q_INVOKABLE void next() { setPageIndex(m_pageIndex + 1); }
    // The page shown: never past the last one.
    QImage currentPage() const;
    QString pageText() const;
    State state() const { return m_state; }

    // Reads and decodes a file; any thread. An empty path gives no pages and no failure.
    // Only the first page when `firstOnly`: the viewer shows it while the others are decoded.
    static Loaded loadPages(const QString &path, const std::optional<QByteArray> &key, bool firstOnly = false);
    // Every page of opened bytes.
    static QList<QImage> decodePages(const QByteArray &bytes, int maxPages, bool *hasMore = nullptr);
    // The key stored files are sealed with: the device data key unless a store with a key of its
    // own (a test's) is in use. Set before any viewer loads.
    static void setEncryptionKey(std::optional<QByteArray> key);
    // One image file's pages, oriented and scaled down.
    static QList<QImage> imagePages(const QByteArray &bytes, int maxPages = -1, bool *hasMore = nullptr);
    // The threads that read and decode the viewers' files.
    static QThreadPool &decodePool();

signals:
    void urlChanged();
    void pagesChanged();
    void pageIndexChanged();
    void stateChanged();

private:
    void setState(State state);
    void show(Loaded loaded);

    QString m_url;
    QList<QImage> m_pages;
    int m_pageIndex = 0;
    State m_state = State::unavailable;
    quint64 m_generation = 0;
};

} // namespace mivra
