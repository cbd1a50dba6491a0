#pragma once

#include "Domain/RichText.h"

#include <QTextCharFormat>

class QTextDocument;

namespace mivra::RichTextDocument {

// Converts between the notes value and the editor's QTextDocument. Only the value's attributes
// live in the document: bold, italic, underline, strikethrough and a foreground colour; everything
// else (font, size, the default colour) comes from the editor, so unformatted notes stay
// unformatted. Line breaks are paragraphs. A colour comes back spelled exactly as it was stored.

// Replaces the document's content, leaving its undo history empty.
void load(const RichText &text, QTextDocument &document);
RichText read(const QTextDocument &document);

// The format of a run, holding only the value's attributes.
QTextCharFormat format(const RichTextRun &attributes);
// A format reduced to those attributes (for example pasted text with its fonts and sizes).
QTextCharFormat canonical(const QTextCharFormat &format);
// The attributes of a format, with empty text.
RichTextRun attributes(const QTextCharFormat &format);

} // namespace mivra::RichTextDocument
