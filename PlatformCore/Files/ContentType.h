#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace mivra {

// The content types of stored files. Rows and archives carry type identifiers ("public.jpeg",
// "com.apple.coreaudio-format", ...); this one table maps them to MIME types and file extensions
// and answers which type conforms to which ("public.png" is an image, "public.jpeg" is data).
// Identifiers it does not know conform to nothing but themselves.
namespace ContentType {

inline constexpr char data[] = "public.data";
inline constexpr char item[] = "public.item";
inline constexpr char content[] = "public.content";
inline constexpr char text[] = "public.text";
inline constexpr char plainText[] = "public.plain-text";
inline constexpr char image[] = "public.image";
inline constexpr char jpeg[] = "public.jpeg";
inline constexpr char png[] = "public.png";
inline constexpr char gif[] = "com.compuserve.gif";
inline constexpr char tiff[] = "public.tiff";
inline constexpr char heif[] = "public.heif";
inline constexpr char heic[] = "public.heic";
inline constexpr char pdf[] = "com.adobe.pdf";
inline constexpr char audiovisualContent[] = "public.audiovisual-content";
inline constexpr char audio[] = "public.audio";
inline constexpr char coreAudioFormat[] = "com.apple.coreaudio-format";
inline constexpr char mpeg4Audio[] = "public.mpeg-4-audio";
inline constexpr char wav[] = "com.microsoft.waveform-audio";
inline constexpr char movie[] = "public.movie";
inline constexpr char video[] = "public.video";
inline constexpr char spreadsheet[] = "public.spreadsheet";
inline constexpr char presentation[] = "public.presentation";
inline constexpr char application[] = "com.apple.application";
inline constexpr char bundle[] = "com.apple.bundle";
inline constexpr char package[] = "com.apple.package";

// Whether the table knows the identifier.
bool isKnown(const QString &identifier);

// Whether `identifier` is `parent` or one of its descendants. Exact, case-sensitive identifiers.
bool conforms(const QString &identifier, const QString &parent);

// The type an extension declares (without its dot, any letter case); nothing for an extension no
// known type declares.
std::optional<QString> forExtension(const QString &extension);

// The type a file carries: the one its name's extension declares; for a name without a known
// extension, the type read from the existing file's content. Nothing when neither gives one.
std::optional<QString> forFile(const QString &path);

// The type the file's bytes say it has, so a PDF named ".jpg" is a PDF; for bytes the table
// knows no type of (or a file that cannot be read), the one its name's extension declares.
// Nothing when neither gives one. For files brought in from outside, whose names may lie.
std::optional<QString> forFileContent(const QString &path);

// The known type of a MIME type name or one of its aliases ("image/jpeg", "audio/x-caf").
std::optional<QString> forMimeType(const QString &mimeType);

// The MIME type of a known identifier; "application/octet-stream" for any other.
QString mimeType(const QString &identifier);

// The usual extension of a known identifier ("jpg" for "public.jpeg"); empty for any other.
QString preferredExtension(const QString &identifier);

inline bool isImage(const QString &identifier) { return conforms(identifier, QString::fromLatin1(image)); }
inline bool isPNG(const QString &identifier) { return conforms(identifier, QString::fromLatin1(png)); }
inline bool isJPEG(const QString &identifier) { return conforms(identifier, QString::fromLatin1(jpeg)); }
inline bool isGIF(const QString &identifier) { return conforms(identifier, QString::fromLatin1(gif)); }
inline bool isPDF(const QString &identifier) { return conforms(identifier, QString::fromLatin1(pdf)); }
inline bool isAudio(const QString &identifier) { return conforms(identifier, QString::fromLatin1(audio)); }
inline bool isCoreAudioFormat(const QString &identifier)
{
    return conforms(identifier, QString::fromLatin1(coreAudioFormat));
}

} // namespace ContentType
} // namespace mivra
