/*
 * Keeps a QTextDocument, its stored string and the formatting state of a caret or selection in
 * step. Typed or pasted text reaches onContentsChange(), which trims it to what notes can hold;
 * onContentsChanged() then recounts, refreshes the formatting and writes the new stored string.
 * Commands edit through a QTextCursor with m_ownEdit set, which skips the trimming but not the
 * storing, while a load sets m_loading, which skips both. Toggles decide from m_formatting, so
 * caret and selection must be handed over before a command is called.
 */
#include "UIKit/RichTextController.h"

#include "UIKit/ListMarker.h"
#include "UIKit/RichTextDocument.h"

#include <QColor>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace mivra {

namespace {

// The name is the untranslated source text, looked up when textColors() runs. The order of the
// entries fixes the numbers activeSwatch() returns.
struct PaletteColor {
    const char *name;
    const char *color;
};

// The text colours of notes. They are stored in the notes as they are, so one value reads well on
// the light and on the dark background alike.
constexpr PaletteColor paletteColors[] = {
    //: Text color tooltip
    {QT_TRANSLATE_NOOP("Mivra", "Red"), "#e5484d"},
    //: Text color tooltip
    {QT_TRANSLATE_NOOP("Mivra", "Orange"), "#f76b15"},
    //: Text color tooltip
    {QT_TRANSLATE_NOOP("Mivra", "Green"), "#30a46c"},
    //: Text color tooltip
    {QT_TRANSLATE_NOOP("Mivra", "Blue"), "#0090ff"},
    //: Text color tooltip
    {QT_TRANSLATE_NOOP("Mivra", "Purple"), "#8e4ec6"},
};

// Calls visit(start, end, format) for each stretch of one format inside [from, to), block
// separators left out.
void forEachFragment(const QTextDocument &document, int from, int to,
                     const std::function<void(int, int, const QTextCharFormat &)> &visit)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the range: a fragment over 0 to 5 with a range of 3 to 10 is
            // visited as 3 to 5.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end)
                visit(start, end, fragment.charFormat());
        }
    }
}

} // namespace

RichTextController::RichTextController(QObject *parent)
    : QObject(parent)
{
}

void RichTextController::setTextDocument(QQuickTextDocument *document)
{
    if (document == m_quickDocument)
        return;
    m_quickDocument = document;
    setDocument(document ? document->textDocument() : nullptr);
    emit textDocumentChanged();
}

void RichTextController::setDocument(QTextDocument *document)
{
    // The old document may live on; still connected, its edits would be taken for changes of the
    // new one.
    if (m_document)
        m_document->disconnect(this);
    m_document = document;
    m_caretFormat.reset();
    if (m_document) {
        // A document reports what changed only once it has a layout, as every shown one has.
        m_document->documentLayout();
        connect(m_document, &QTextDocument::contentsChange, this, &RichTextController::onContentsChange);
        connect(m_document, &QTextDocument::contentsChanged, this, &RichTextController::onContentsChanged);
        // Stored text that was set before there was a document is loaded now.
        if (!m_storedText.isEmpty())
            setRichText(RichText::fromStoredText(m_storedText));
    }
    refreshFormatting();
    refreshCharacterCount();
}

void RichTextController::setCursorPosition(int position)
{
    if (position == m_cursor)
        return;
    m_cursor = position;
    // A style toggled at the caret is lost once the caret moves elsewhere, so it cannot turn up in
    // text typed at another place.
    if (m_caretFormat && m_caretFormatPosition != position)
        m_caretFormat.reset();
    emit selectionChanged();
    refreshFormatting();
}

void RichTextController::setSelectionStart(int position)
{
    select(position, m_selectionEnd);
}

void RichTextController::setSelectionEnd(int position)
{
    select(m_selectionStart, position);
}

void RichTextController::select(int start, int end)
{
    // Start may be greater than end here; the code that reads the two orders them with min and
    // max.
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    m_selectionStart = start;
    m_selectionEnd = end;
    emit selectionChanged();
    refreshFormatting();
}

RichText RichTextController::richText() const
{
    return m_document ? RichTextDocument::read(*m_document) : RichText::fromStoredText(m_storedText);
}

void RichTextController::setRichText(const RichText &text)
{
    if (!m_document)
        return;
    // While this is set, the document's change signals neither rewrite the stored string nor emit
    // edited().
    m_loading = true;
    RichTextDocument::load(text, *m_document);
    m_loading = false;
    m_caretFormat.reset();
    refreshFormatting();
    refreshCharacterCount();
}

QString RichTextController::storedText() const
{
    return m_storedText;
}

void RichTextController::setStoredText(const QString &stored)
{
    if (stored == m_storedText)
        return;
    m_storedText = stored;
    // Notes stored before formatting existed keep their plain form until the doctor edits them.
    const RichText text = RichText::fromStoredText(stored);
    // Two different stored strings can stand for the same text, a plain form and a formatted one;
    // the document is then left as it is.
    if (m_document && RichTextDocument::read(*m_document) != text)
        setRichText(text);
    emit storedTextChanged();
}

QVariantList RichTextController::textColors()
{
    QVariantList colors;
    for (const PaletteColor &entry : paletteColors) {
        colors.append(QVariantMap{{QStringLiteral("name"), QCoreApplication::translate("Mivra", entry.name)},
                                  {QStringLiteral("color"), QString::fromLatin1(entry.color)}});
    }
    return colors;
}

bool RichTextController::isColorActive(const QString &color) const
{
    // With several colours selected no swatch is active, not even the default one.
    if (m_formatting.colorIsMixed)
        return false;
    if (color.isEmpty())
        return !m_formatting.color.has_value();
    // Compared as parsed colours, so "#E5484D" matches "#e5484d".
    return m_formatting.color && QColor::fromString(*m_formatting.color) == QColor::fromString(color);
}

int RichTextController::activeSwatch() const
{
    if (isColorActive(QString()))
        return 0;
    // Swatch 0 is the default colour, so entries count from 1: "#30a46c" at index 2 gives 3. A
    // mixed selection or a colour outside the palette falls through to -1.
    for (int i = 0; i < int(std::size(paletteColors)); ++i) {
        if (isColorActive(QString::fromLatin1(paletteColors[i].color)))
            return i + 1;
    }
    return -1;
}

RichTextRun RichTextController::attributesAtCaret() const
{
    if (m_caretFormat && m_caretFormatPosition == m_cursor)
        return RichTextDocument::attributes(*m_caretFormat);
    if (!m_document)
        return {};
    QTextCursor cursor(m_document);
    // The character count includes the final block separator, so "abc" counts 4 and its last caret
    // position is 3. The clamp covers a caret that has not yet followed a shortened text.
    cursor.setPosition(std::clamp(m_cursor, 0, m_document->characterCount() - 1));
    // The format of the character before the caret, which typing continues.
    return RichTextDocument::attributes(cursor.charFormat());
}

void RichTextController::refreshFormatting()
{
    Formatting formatting;
    const int start = std::min(m_selectionStart, m_selectionEnd);
    const int end = std::max(m_selectionStart, m_selectionEnd);
    if (!m_document || start == end) {
        const RichTextRun caret = attributesAtCaret();
        formatting = {caret.bold, caret.italic, caret.underline, caret.strikethrough, caret.color, false};
    } else {
        bool first = true;
        // Starts with each style on, and a fragment without it turns it off: bold text followed by
        // plain text ends as not bold.
        formatting = {true, true, true, true, std::nullopt, false};
        forEachFragment(*m_document, start, end, [&](int, int, const QTextCharFormat &format) {
            const RichTextRun run = RichTextDocument::attributes(format);
            formatting.bold = formatting.bold && run.bold;
            formatting.italic = formatting.italic && run.italic;
            formatting.underline = formatting.underline && run.underline;
            formatting.strikethrough = formatting.strikethrough && run.strikethrough;
            // The first fragment sets the colour and the later ones are compared with it; no
            // colour counts as a value too, so red beside default text is mixed.
            if (first)
                formatting.color = run.color;
            else if (formatting.color != run.color)
                formatting.colorIsMixed = true;
            first = false;
        });
        // A selection of nothing but a block separator visits no fragment, and the starting values
        // would otherwise show all four styles as on.
        if (first)
            formatting = {};
        if (formatting.colorIsMixed)
            formatting.color.reset();
    }
    if (formatting == m_formatting)
        return;
    m_formatting = formatting;
    emit formattingChanged();
}

int RichTextController::countCharacters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 past the last boundary, so empty text counts 0, and an
    // "e" with a combining accent counts 1 although it is two code units.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void RichTextController::refreshCharacterCount()
{
    const int count = m_document ? countCharacters(m_document->toPlainText()) : 0;
    if (count == m_characterCount)
        return;
    m_characterCount = count;
    emit characterCountChanged();
}

void RichTextController::applyToSelection(const std::function<void(RichTextRun &)> &change)
{
    if (!m_document)
        return;
    const int start = std::min(m_selectionStart, m_selectionEnd);
    const int end = std::max(m_selectionStart, m_selectionEnd);
    if (start == end) {
        // A bare caret: the change applies to what is typed next.
        RichTextRun caret = attributesAtCaret();
        // Starts from what the caret has already, so toggling bold and then italic without moving
        // gives both. The document stays untouched until something is typed.
        change(caret);
        m_caretFormat = RichTextDocument::format(caret);
        m_caretFormatPosition = m_cursor;
        refreshFormatting();
        return;
    }
    // Gathered first and applied afterwards, because setting a format can split or merge the
    // fragments being walked.
    std::vector<std::tuple<int, int, RichTextRun>> pieces;
    forEachFragment(*m_document, start, end, [&](int from, int to, const QTextCharFormat &format) {
        RichTextRun run = RichTextDocument::attributes(format);
        change(run);
        pieces.emplace_back(from, to, run);
    });
    m_ownEdit = true;
    QTextCursor cursor(m_document);
    // One edit block makes the whole command a single undo step, however many pieces it touches.
    cursor.beginEditBlock();
    for (const auto &[from, to, run] : pieces) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // Replaces the format instead of merging into it, so a style or colour that was switched
        // off really goes.
        cursor.setCharFormat(RichTextDocument::format(run));
    }
    cursor.endEditBlock();
    m_ownEdit = false;
    refreshFormatting();
}

void RichTextController::toggleBold()
{
    // Decided once for the whole selection and then set on each piece. Flipping each piece by
    // itself would only swap bold and plain in a half-bold selection.
    const bool on = !m_formatting.bold;
    applyToSelection([on](RichTextRun &run) { run.bold = on; });
}

void RichTextController::toggleItalic()
{
    const bool on = !m_formatting.italic;
    applyToSelection([on](RichTextRun &run) { run.italic = on; });
}

void RichTextController::toggleUnderline()
{
    const bool on = !m_formatting.underline;
    applyToSelection([on](RichTextRun &run) { run.underline = on; });
}

void RichTextController::toggleStrikethrough()
{
    const bool on = !m_formatting.strikethrough;
    applyToSelection([on](RichTextRun &run) { run.strikethrough = on; });
}

void RichTextController::applyTextColor(const QString &color)
{
    // No value means the default colour; an empty string would be a colour of its own and
    // isColorActive() would not see it as the default.
    std::optional<QString> value;
    if (!color.isEmpty())
        value = color;
    applyToSelection([value](RichTextRun &run) { run.color = value; });
}

void RichTextController::insertBulletItem()
{
    // The furthest of the three positions: a selection from 9 back to 5 has its caret at 5, yet
    // the marker goes in at 9.
    const int at = std::max({m_cursor, m_selectionStart, m_selectionEnd});
    insertListMarker(ListMarker::bullet(), at);
}

void RichTextController::insertNumberedItem()
{
    if (!m_document)
        return;
    const int at = std::max({m_cursor, m_selectionStart, m_selectionEnd});
    const QTextBlock block = m_document->findBlock(at);
    // Block text starts at 0 while the insertion point counts from the start of the document:
    // position 12 in a block that starts at 10 leaves the first 2 characters.
    QString lineBefore = block.text().left(at - block.position());
    // A soft line break stays inside its block as a line separator, so one block can hold several
    // lines.
    lineBefore.replace(QChar::LineSeparator, u'\n');
    insertListMarker(ListMarker::numbered(lineBefore), at);
}

void RichTextController::insertListMarker(const QString &marker, int at)
{
    if (!m_document)
        return;
    const int start = std::min(m_selectionStart, m_selectionEnd);
    const int end = std::max(m_selectionStart, m_selectionEnd);
    const bool caret = start == end;
    // The selection as the doctor made it, caret end included; read before the insertion moves
    // the area's caret (and so the bound selection) past the marker.
    const int anchor = m_cursor == start ? end : start;
    // For a selection of 2 to 6 with the caret at 2, the anchor is 6 and the caret 2, which keeps
    // a backward selection backward.
    const int selectionCaret = m_cursor == start ? start : end;
    // Without this, onContentsChange() would take the marker for typed text and could give it the
    // style toggled at the caret. The change is still stored and reported through
    // onContentsChanged().
    m_ownEdit = true;
    QTextCursor cursor(m_document);
    cursor.setPosition(std::clamp(at, 0, m_document->characterCount() - 1));
    cursor.insertText(marker, RichTextDocument::format(RichTextRun{}));
    m_ownEdit = false;
    if (caret) {
        // Typing goes on after the marker, in the marker's plain format.
        m_requestedAnchor = m_requestedCursor = cursor.position();
    } else {
        // The marker went in after the selection: the selection stays exactly what it was, so
        // the next keystroke replaces the selected text and never the marker.
        m_requestedAnchor = anchor;
        m_requestedCursor = selectionCaret;
    }
    // Sent once both requested positions are set, so a handler reads a matching pair.
    emit selectionRequested();
}

void RichTextController::onContentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    // Text that is only removed leaves nothing to trim.
    if (m_loading || m_ownEdit || !m_document || added <= 0)
        return;
    // Typed or pasted text: it takes what a toggle chose for the caret, and keeps only the
    // attributes notes can hold, so what shows is what is stored.
    const bool typedAtToggledCaret = m_caretFormat && position == m_caretFormatPosition;
    // Copied here because the toggled format is cleared below, before the changes are applied.
    const QTextCharFormat caretFormat = typedAtToggledCaret ? *m_caretFormat : QTextCharFormat();
    std::vector<std::tuple<int, int, QTextCharFormat>> changes;
    forEachFragment(*m_document, position, position + added, [&](int from, int to, const QTextCharFormat &format) {
        const QTextCharFormat wanted = typedAtToggledCaret ? caretFormat : RichTextDocument::canonical(format);
        if (format != wanted)
            changes.emplace_back(from, to, wanted);
    });
    std::vector<int> objects;
    // Embedded objects such as pasted images each stand in the text as one replacement character.
    // They are gathered from the end backwards.
    for (int at = position + added - 1; at >= position; --at) {
        if (m_document->characterAt(at) == QChar::ObjectReplacementCharacter)
            objects.push_back(at);
    }
    bool hasLists = false;
    // The end is included on purpose: pasting "a" and a line break at 0 adds 2 characters, and the
    // block that then starts at 2 is checked too.
    for (QTextBlock block = m_document->findBlock(position); block.isValid() && block.position() <= position + added;
         block = block.next())
        hasLists = hasLists || block.textList() || block.blockFormat() != QTextBlockFormat();
    // The toggle is used up by one insertion; further typing continues the format of the character
    // before it.
    m_caretFormat.reset();
    if (changes.empty() && objects.empty() && !hasLists)
        return;

    m_ownEdit = true;
    QTextCursor cursor(m_document);
    // Joins the trimming to the edit that caused it, so one undo takes back both.
    cursor.joinPreviousEditBlock();
    for (const auto &[from, to, format] : changes) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    if (hasLists) {
        for (QTextBlock block = m_document->findBlock(position); block.isValid() && block.position() <= position + added;
             block = block.next()) {
            // Leaving the list can carry the list's indent over to the block, so the block format
            // is reset after it and not before. Neither step moves a text position, which the
            // removal of objects below relies on.
            if (QTextList *list = block.textList())
                list->remove(block);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(QTextBlockFormat());
        }
    }
    // Last first, so earlier positions stay valid.
    for (const int at : objects) {
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    m_ownEdit = false;
}

void RichTextController::onContentsChanged()
{
    if (!m_document)
        return;
    refreshCharacterCount();
    refreshFormatting();
    // A load still needs the new count and formatting above, but it is not an edit of the notes.
    if (m_loading)
        return;
    // Compared as stored strings, so a change that the stored form does not show is not reported
    // as an edit.
    const QString stored = RichTextDocument::read(*m_document).toStoredText();
    if (stored == m_storedText)
        return;
    // Set before the signals, so a binding that writes the same string back ends at the first
    // check in setStoredText().
    m_storedText = stored;
    emit storedTextChanged();
    emit edited();
}

} // namespace mivra
