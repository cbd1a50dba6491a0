#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <optional>
#include <vector>

namespace mivra {

// The stretch of recorded audio in which a transcript's words were heard, in units of 1/48,000 s.
struct AudioTimeRange {
    static constexpr qint64 timeScale = 48000;

    qint64 start = 0;
    qint64 duration = 0;

    bool operator==(const AudioTimeRange &) const = default;
};

// One stretch of rich text with a single format. A colour is "#RRGGBB" or "#AARRGGBB". A run of a
// transcript may carry the audio it was heard in; runs with different times never merge.
struct RichTextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::optional<QString> color;
    std::optional<AudioTimeRange> audioTimeRange = std::nullopt;

    bool operator==(const RichTextRun &) const = default;
    bool hasSameFormat(const RichTextRun &other) const;
};

// Formatted text (visit notes, revisions, transcripts): characters with formatting runs. Stored
// and exchanged as {"format":"mivra.richtext","version":1,"runs":[{"text":"...","b":true,...}]};
// flags "b", "i", "u", "s" and "color" are written only when set. Runs are kept normalised:
// no empty runs and no two neighbours with the same format, so equal texts compare equal however
// they were built.
class RichText
{
public:
    RichText() = default;
    // Unformatted text.
    explicit RichText(const QString &plain);
    explicit RichText(std::vector<RichTextRun> runs);

    const std::vector<RichTextRun> &runs() const { return m_runs; }

    // The characters in order without formatting, line breaks included, nothing added or trimmed.
    QString plainText() const;
    // Length in UTF-16 code units, the unit of positions inside the text.
    qsizetype length() const;
    bool isEmpty() const { return m_runs.empty(); }

    void append(const RichTextRun &run);

    // The stored JSON form.
    QByteArray toJson() const;
    QString toStoredText() const;

    // Strict decoding of the stored JSON form: nothing for anything else (other JSON, another
    // format or version, a run without text, a flag of the wrong type, a malformed colour).
    static std::optional<RichText> fromJson(const QByteArray &json);

    // How stored notes are read: the JSON form when it is one, otherwise the stored text itself as
    // plain notes (notes written before formatting existed).
    static RichText fromStoredText(const QString &stored);

    bool operator==(const RichText &) const = default;

private:
    std::vector<RichTextRun> m_runs;
};

} // namespace mivra
