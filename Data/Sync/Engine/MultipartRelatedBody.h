#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace mivra {

// The body of a document sent with its files, as CouchDB takes it on PUT /db/docid (and as its own
// replicator sends it): multipart/related, the document as JSON first, whose `_attachments` name
// each file with "follows": true and its length, then each file as a binary part, in the order the
// document names them. Each part also carries its file's name, for servers that match by name
// rather than by order. The body is laid out here; the files' bytes are read only as it goes.
class MultipartRelatedBody
{
public:
    struct File {
        QString name; // the attachment's name, as in the document
        qint64 size = 0;
    };
    // Bytes of file `index` from `offset`, at most `count`; empty when they cannot be read.
    using FileReader = std::function<QByteArray(int index, qint64 offset, qint64 count)>;

    // `files` in the order the document's JSON names them. The boundary is random, so no sealed
    // file's bytes hold it but by a chance of 2^-128.
    MultipartRelatedBody(const QByteArray &documentJson, std::vector<File> files);

    QByteArray contentType() const;
    qint64 size() const { return m_size; }
    // The body's bytes from `offset` on, at most `maxBytes` and never across a part's end; empty
    // when a file's bytes cannot be read.
    QByteArray read(qint64 offset, qint64 maxBytes, const FileReader &readFile) const;

private:
    struct Segment {
        qint64 start = 0;
        qint64 size = 0;
        QByteArray framing; // when file < 0
        int file = -1;
    };

    QByteArray m_boundary;
    std::vector<Segment> m_segments;
    qint64 m_size = 0;
};

} // namespace mivra
