#pragma once

#include <QString>

namespace mivra::FileKind {

// How a stored file's type shows on screen: the symbol of its kind and the kind's colour, from
// the content-type table (the stored type identifier, "public.jpeg", "com.adobe.pdf", ...).

// "doc.richtext" for a PDF, "photo", "waveform", "film", "app.badge", "shippingbox",
// "tablecells", "rectangle.on.rectangle", else "doc" (also for an identifier nobody knows).
QString symbolName(const QString &contentType);

// The kind's tint: "red" (PDF), "blue" (image), "purple" (audio), "pink" (movie or video),
// "orange" (application or bundle), else "secondary".
QString colorName(const QString &contentType);

// The kind in words, for a screen reader, which cannot see the symbol: "PDF document", "Image",
// "Audio", ... or "File" for a type the table does not know.
QString kindName(const QString &contentType);

// Whether the identifier names an image type the table knows.
bool isImage(const QString &contentType);

// Whether the table knows the identifier; an unknown one shows the plain "doc" symbol untinted.
bool isKnown(const QString &contentType);

} // namespace mivra::FileKind
