/*
 * Answers questions about stored files' types from one constant table whose rows name their
 * parents, which makes it a graph that conformance checks climb. Lookups by identifier, extension
 * and MIME type are linear scans of that table. The two file lookups use the same two sources in
 * opposite order: forFile asks the name first and reads bytes only when the name tells nothing,
 * while forFileContent asks the bytes first. What the bytes say passes through the Qt MIME
 * database and then forMimeType, which turns it into an identifier of the table.
 */
#include "Files/ContentType.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <vector>

namespace mivra::ContentType {

namespace {

// One type and its links. The parents are identifiers of other rows, and a type may have several:
// "public.mpeg-4-audio" is both an MPEG-4 file and audio.
struct Entry {
    const char *identifier;
    std::vector<const char *> parents;
    const char *mimeType; // nullptr for abstract types
    std::vector<const char *> extensions; // the first is the preferred one
};

// Built on the first call and constant afterwards, so pointers to its rows stay valid. Extensions
// must be lower case here, since forExtension lowers only its input, and if two rows shared an
// extension or MIME type the earlier one would win.
const std::vector<Entry> &table()
{
    static const std::vector<Entry> entries = {
        {"public.item", {}, nullptr, {}},
        {"public.content", {}, nullptr, {}},
        {"public.data", {"public.item"}, "application/octet-stream", {}},
        {"public.text", {"public.data", "public.content"}, nullptr, {}},
        {"public.plain-text", {"public.text"}, "text/plain", {"txt", "text"}},
        {"public.json", {"public.text"}, "application/json", {"json"}},
        {"public.comma-separated-values-text", {"public.text"}, "text/csv", {"csv"}},
        {"public.rtf", {"public.text"}, "text/rtf", {"rtf"}},
        {"public.html", {"public.text"}, "text/html", {"html", "htm"}},
        {"public.xml", {"public.text"}, "application/xml", {"xml"}},
        {"public.image", {"public.data", "public.content"}, nullptr, {}},
        {"public.jpeg", {"public.image"}, "image/jpeg", {"jpg", "jpeg", "jpe"}},
        {"public.png", {"public.image"}, "image/png", {"png"}},
        {"com.compuserve.gif", {"public.image"}, "image/gif", {"gif"}},
        {"public.tiff", {"public.image"}, "image/tiff", {"tiff", "tif"}},
        {"public.heif", {"public.image"}, "image/heif", {"heif", "heifs"}},
        {"public.heic", {"public.image"}, "image/heic", {"heic", "heics"}},
        {"com.microsoft.bmp", {"public.image"}, "image/bmp", {"bmp"}},
        {"org.webmproject.webp", {"public.image"}, "image/webp", {"webp"}},
        {"public.svg-image", {"public.image"}, "image/svg+xml", {"svg"}},
        {"com.adobe.pdf", {"public.data", "public.content"}, "application/pdf", {"pdf"}},
        {"public.audiovisual-content", {"public.data", "public.content"}, nullptr, {}},
        {"public.audio", {"public.audiovisual-content"}, nullptr, {}},
        {"public.movie", {"public.audiovisual-content"}, nullptr, {}},
        {"com.apple.coreaudio-format", {"public.audio"}, "audio/x-caf", {"caf"}},
        {"public.mpeg-4", {"public.movie"}, "video/mp4", {"mp4", "mpeg4"}},
        {"public.mpeg-4-audio", {"public.mpeg-4", "public.audio"}, "audio/mp4", {"m4a"}},
        {"public.aac-audio", {"public.audio"}, "audio/aac", {"aac"}},
        {"public.mp3", {"public.audio"}, "audio/mpeg", {"mp3"}},
        {"com.microsoft.waveform-audio", {"public.audio"}, "audio/x-wav", {"wav", "wave"}},
        {"public.aiff-audio", {"public.audio"}, "audio/x-aiff", {"aiff", "aif"}},
        {"com.apple.quicktime-movie", {"public.movie"}, "video/quicktime", {"mov", "qt"}},
        {"public.zip-archive", {"public.data"}, "application/zip", {"zip"}},
        {"com.microsoft.word.doc", {"public.data", "public.content"}, "application/msword", {"doc"}},
        {"org.openxmlformats.wordprocessingml.document", {"public.data", "public.content"},
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document", {"docx"}},
        {"public.spreadsheet", {"public.data", "public.content"}, nullptr, {}},
        {"public.presentation", {"public.data", "public.content"}, nullptr, {}},
        {"org.openxmlformats.spreadsheetml.sheet", {"public.spreadsheet"},
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", {"xlsx"}},
        {"com.microsoft.excel.xls", {"public.spreadsheet"}, "application/vnd.ms-excel", {"xls"}},
        {"org.oasis-open.opendocument.spreadsheet", {"public.spreadsheet"},
         "application/vnd.oasis.opendocument.spreadsheet", {"ods"}},
        {"org.openxmlformats.presentationml.presentation", {"public.presentation"},
         "application/vnd.openxmlformats-officedocument.presentationml.presentation", {"pptx"}},
        {"com.microsoft.powerpoint.ppt", {"public.presentation"}, "application/vnd.ms-powerpoint", {"ppt"}},
        {"org.oasis-open.opendocument.presentation", {"public.presentation"},
         "application/vnd.oasis.opendocument.presentation", {"odp"}},
        {"public.video", {"public.movie"}, nullptr, {}},
        {"public.avi", {"public.video"}, "video/x-msvideo", {"avi"}},
        {"org.matroska.mkv", {"public.movie"}, "video/x-matroska", {"mkv"}},
        {"org.webmproject.webm", {"public.movie"}, "video/webm", {"webm"}},
        {"public.executable", {"public.data"}, nullptr, {}},
        {"com.apple.application", {"public.executable"}, nullptr, {}},
        {"com.apple.bundle", {"public.item"}, nullptr, {}},
        {"com.apple.package", {"public.item"}, nullptr, {}},
        {"com.apple.application-bundle", {"com.apple.application", "com.apple.bundle", "com.apple.package"}, nullptr,
         {"app"}},
        {"com.microsoft.windows-executable", {"com.apple.application"}, "application/x-msdownload", {"exe"}},
        {"org.debian.deb-archive", {"com.apple.package"}, "application/vnd.debian.binary-package", {"deb"}},
    };
    return entries;
}

const Entry *find(const QString &identifier)
{
    for (const Entry &entry : table()) {
        if (identifier == QLatin1String(entry.identifier))
            return &entry;
    }
    return nullptr;
}

// Depth-first climb that tries the entry itself, then its parents in order. From
// "public.mpeg-4-audio" to "public.audio", the branch through "public.mpeg-4" and "public.movie"
// ends without a match, then the second parent matches.
bool conformsEntry(const Entry &entry, const QString &parent, int depth)
{
    if (parent == QLatin1String(entry.identifier))
        return true;
    // Ends the climb should rows ever form a cycle. The longest chain in the table has five steps,
    // such as "public.avi" up to "public.item", so real chains stay far below the limit.
    if (depth > 16)
        return false;
    for (const char *name : entry.parents) {
        // A parent without a row of its own is skipped, so a misspelt name in the table quietly
        // cuts that branch.
        const Entry *up = find(QString::fromLatin1(name));
        if (up && conformsEntry(*up, parent, depth + 1))
            return true;
    }
    return false;
}

} // namespace

bool isKnown(const QString &identifier)
{
    return find(identifier) != nullptr;
}

bool conforms(const QString &identifier, const QString &parent)
{
    // Equality is settled before the table is consulted, which lets an unknown identifier conform
    // to itself. An empty one conforms to nothing, not even to another empty one.
    if (identifier == parent)
        return !identifier.isEmpty();
    const Entry *entry = find(identifier);
    return entry && conformsEntry(*entry, parent, 0);
}

std::optional<QString> forExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    if (lower.isEmpty())
        return std::nullopt;
    for (const Entry &entry : table()) {
        for (const char *ext : entry.extensions) {
            if (lower == QLatin1String(ext))
                return QString::fromLatin1(entry.identifier);
        }
    }
    return std::nullopt;
}

std::optional<QString> forFile(const QString &path)
{
    const QFileInfo info(path);
    // The name alone decides here, so the file need not exist. Only the part after the last dot
    // counts: "scan.old.PDF" gives "com.adobe.pdf".
    if (auto byName = forExtension(info.suffix()))
        return byName;
    // Content can be read only from an existing regular file; a folder without a known extension
    // has no type.
    if (!info.isFile())
        return std::nullopt;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    // The default type is the database's answer for bytes it does not recognise, so it counts as
    // no answer.
    if (!mime.isValid() || mime.isDefault())
        return std::nullopt;
    return forMimeType(mime.name());
}

std::optional<QString> forFileContent(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
        // Unrecognised bytes, and recognised ones that forMimeType cannot place, both fall through
        // to the extension below.
        if (mime.isValid() && !mime.isDefault()) {
            if (std::optional<QString> byContent = forMimeType(mime.name()))
                return byContent;
        }
    }
    return forExtension(info.suffix());
}

std::optional<QString> forMimeType(const QString &mimeTypeName)
{
    const QMimeDatabase database;
    const QMimeType wanted = database.mimeTypeForName(mimeTypeName);
    // Aliases resolve to the canonical name; a name the database does not know is compared as is.
    const QString name = wanted.isValid() ? wanted.name() : mimeTypeName.toLower();
    // Candidates run from the type itself to its ancestors, and the outer loop follows that order,
    // so a closer type beats a more general one wherever their rows stand. A type the table lacks
    // but which derives from text/plain ends up as "public.plain-text".
    QStringList candidates{name};
    if (wanted.isValid())
        candidates += wanted.allAncestors();
    for (const QString &candidate : std::as_const(candidates)) {
        // Nearly every type has this one as an ancestor. Without the skip, types the table lacks
        // would come back as "public.data" instead of nothing, and forFileContent would never
        // reach the extension for them.
        if (candidate == QLatin1String("application/octet-stream"))
            continue;
        for (const Entry &entry : table()) {
            if (!entry.mimeType)
                continue;
            // The table's name is resolved through the database too, because it may itself be an
            // alias there; comparing it raw with a canonical name would miss the match.
            const QMimeType known = database.mimeTypeForName(QString::fromLatin1(entry.mimeType));
            const QString knownName = known.isValid() ? known.name() : QString::fromLatin1(entry.mimeType);
            if (candidate == knownName)
                return QString::fromLatin1(entry.identifier);
        }
    }
    return std::nullopt;
}

QString mimeType(const QString &identifier)
{
    const Entry *entry = find(identifier);
    // Abstract types have no MIME type and get the general one as well, so "public.image" gives
    // "application/octet-stream".
    if (!entry || !entry->mimeType)
        return QStringLiteral("application/octet-stream");
    return QString::fromLatin1(entry->mimeType);
}

QString preferredExtension(const QString &identifier)
{
    const Entry *entry = find(identifier);
    // Abstract types list no extensions; the check keeps front() from being called on an empty
    // list.
    if (!entry || entry->extensions.empty())
        return {};
    return QString::fromLatin1(entry->extensions.front());
}

} // namespace mivra::ContentType
