/*
 * Lays a multipart body out as a run of segments, each either framing text held in memory or a
 * range of file bytes, and serves it from a given offset on demand. The constructor fixes the
 * sizes, so the total is known before a file is read.
 */
#include "Sync/Engine/MultipartRelatedBody.h"

#include "Crypto/CryptoPrimitives.h"

#include <algorithm>

namespace mivra {

MultipartRelatedBody::MultipartRelatedBody(const QByteArray &documentJson, std::vector<File> files)
    : m_boundary(CryptoPrimitives::randomBytes(16).toHex())
{
    // Each segment starts where the one before it ends; read() relies on there being no gaps.
    const auto add = [this](QByteArray framing, int file, qint64 size) {
        if (file < 0)
            size = framing.size();
        m_segments.push_back({m_size, size, std::move(framing), file});
        m_size += size;
    };
    add("--" + m_boundary + "\r\nContent-Type: application/json\r\n\r\n" + documentJson, -1, 0);
    for (int i = 0; i < int(files.size()); ++i) {
        add("\r\n--" + m_boundary + "\r\nContent-Disposition: attachment; filename=\"" + files[size_t(i)].name.toUtf8()
                + "\"\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                + QByteArray::number(files[size_t(i)].size) + "\r\n\r\n",
            -1, 0);
        if (files[size_t(i)].size > 0)
            add({}, i, files[size_t(i)].size);
    }
    add("\r\n--" + m_boundary + "--", -1, 0);
}

QByteArray MultipartRelatedBody::contentType() const
{
    return "multipart/related; boundary=\"" + m_boundary + '"';
}

QByteArray MultipartRelatedBody::read(qint64 offset, qint64 maxBytes, const FileReader &readFile) const
{
    // The first segment ending after `offset`: with segments 0 to 100 and 100 to 150, offset 100
    // falls in the second, at 0 within it.
    const auto segment = std::upper_bound(m_segments.begin(), m_segments.end(), offset,
                                          [](qint64 at, const Segment &s) { return at < s.start + s.size; });
    if (segment == m_segments.end() || maxBytes <= 0)
        return {};
    const qint64 within = offset - segment->start;
    const qint64 count = std::min(maxBytes, segment->size - within);
    if (segment->file < 0)
        return segment->framing.mid(within, count);
    QByteArray bytes = readFile(segment->file, within, count);
    // A short read counts as a failure, since the bytes would no longer match the part's announced
    // Content-Length.
    return bytes.size() == count ? bytes : QByteArray();
}

} // namespace mivra
