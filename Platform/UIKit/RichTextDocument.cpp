#include "UIKit/RichTextDocument.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace mivra::RichTextDocument {

namespace {

// Keeps a stored colour's own spelling ("#FF3B30", "#80ff3b30") beside the brush.
constexpr int storedColorProperty = QTextFormat::UserProperty + 1;

QString colorText(const QTextCharFormat &format)
{
    const QColor color = format.foreground().color();
    const QString stored = format.stringProperty(storedColorProperty);
    if (!stored.isEmpty() && QColor::fromString(stored) == color)
        return stored;
    return color.name(color.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb);
}

QColor colorFromStored(const QString &stored)
{
    // Stored colours are "#RRGGBB" or "#AARRGGBB", as QColor reads them.
    return QColor::fromString(stored);
}

} // namespace

QTextCharFormat format(const RichTextRun &attributes)
{
    QTextCharFormat format;
    format.setFontWeight(attributes.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(attributes.italic);
    format.setFontUnderline(attributes.underline);
    format.setFontStrikeOut(attributes.strikethrough);
    if (attributes.color) {
        format.setForeground(colorFromStored(*attributes.color));
        format.setProperty(storedColorProperty, *attributes.color);
    }
    return format;
}

RichTextRun attributes(const QTextCharFormat &format)
{
    RichTextRun run;
    run.bold = format.fontWeight() > QFont::Medium;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strikethrough = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        run.color = colorText(format);
    return run;
}

QTextCharFormat canonical(const QTextCharFormat &original)
{
    return format(attributes(original));
}

void load(const RichText &text, QTextDocument &document)
{
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    // The first paragraph takes the format of the text that opens it, as typed text would.
    if (!text.runs().empty())
        cursor.setBlockCharFormat(format(text.runs().front()));
    for (const RichTextRun &run : text.runs()) {
        // A line feed becomes a paragraph whose break carries the run's format.
        cursor.insertText(run.text, format(run));
    }
    document.setUndoRedoEnabled(true);
    document.setModified(false);
}

RichText read(const QTextDocument &document)
{
    RichText text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            RichTextRun lineBreak = attributes(block.charFormat());
            lineBreak.text = QStringLiteral("\n");
            text.append(lineBreak);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            RichTextRun run = attributes(fragment.charFormat());
            run.text = fragment.text();
            // A soft line break reads as a line break; embedded objects have no place in notes.
            run.text.replace(QChar::LineSeparator, u'\n');
            run.text.remove(QChar::ObjectReplacementCharacter);
            text.append(run);
        }
    }
    return text;
}

} // namespace mivra::RichTextDocument
