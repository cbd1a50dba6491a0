#pragma once

#include "Domain/RichText.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextCharFormat>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QTextDocument;

namespace mivra {

// The rules of the notes editor over its TextArea's document: the formatting state of the caret
// or selection, the style toggles, text colours, list markers and the character count, and the
// conversion of the document to and from the notes value. The TextArea hands over its document,
// caret and selection; the controller edits the document through QTextCursor. GUI thread.
//
// Formatting state: with a caret, the attributes the next typed character gets (those of the
// character before it, or what a toggle chose for the caret since); with a selection, a style is
// on only when every selected character carries it, and the colour is the one they all share.
// A toggle turns a style on for the whole selection unless all of it has it already.
class RichTextController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    // The notes in their stored form; setting it replaces the document when it differs.
    Q_PROPERTY(QString storedText READ storedText WRITE setStoredText NOTIFY storedTextChanged)
    Q_PROPERTY(bool bold READ isBold NOTIFY formattingChanged)
    Q_PROPERTY(bool italic READ isItalic NOTIFY formattingChanged)
    Q_PROPERTY(bool underline READ isUnderline NOTIFY formattingChanged)
    Q_PROPERTY(bool strikethrough READ isStrikethrough NOTIFY formattingChanged)
    // "" for the default colour, the stored "#rrggbb" otherwise; see colorIsMixed.
    Q_PROPERTY(QString textColor READ textColor NOTIFY formattingChanged)
    Q_PROPERTY(bool colorIsMixed READ colorIsMixed NOTIFY formattingChanged)
    // The swatch the palette rings: 0 the default colour, 1 to 5 the palette's colours, -1 none.
    Q_PROPERTY(int activeSwatch READ activeSwatch NOTIFY formattingChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY characterCountChanged)
    // The palette: [{name, color}] with the translated colour names.
    Q_PROPERTY(QVariantList textColors READ textColors CONSTANT)
    // The selection the TextArea should take after a list marker went in (anchor, then caret):
    // the caret after the marker, or the doctor's selection as it was, since the area's own
    // selection grows over a marker inserted at its end.
    Q_PROPERTY(int requestedAnchor READ requestedAnchor NOTIFY selectionRequested)
    Q_PROPERTY(int requestedCursorPosition READ requestedCursorPosition NOTIFY selectionRequested)
public:
    struct Formatting {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikethrough = false;
        std::optional<QString> color;
        bool colorIsMixed = false;
        bool operator==(const Formatting &) const = default;
    };

    explicit RichTextController(QObject *parent = nullptr);

    QQuickTextDocument *textDocument() const { return m_quickDocument; }
    void setTextDocument(QQuickTextDocument *document);
    // The same over a bare document (tests, and C++ that owns one).
    void setDocument(QTextDocument *document);
    QTextDocument *document() const { return m_document; }

    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    int selectionStart() const { return m_selectionStart; }
    void setSelectionStart(int position);
    int selectionEnd() const { return m_selectionEnd; }
    void setSelectionEnd(int position);
    void select(int start, int end);

    RichText richText() const;
    void setRichText(const RichText &text);
    QString storedText() const;
    void setStoredText(const QString &stored);

    const Formatting &formatting() const { return m_formatting; }
    bool isBold() const { return m_formatting.bold; }
    bool isItalic() const { return m_formatting.italic; }
    bool isUnderline() const { return m_formatting.underline; }
    bool isStrikethrough() const { return m_formatting.strikethrough; }
    QString textColor() const { return m_formatting.color.value_or(QString()); }
    bool colorIsMixed() const { return m_formatting.colorIsMixed; }
    int characterCount() const { return m_characterCount; }
    int requestedAnchor() const { return m_requestedAnchor; }
    int requestedCursorPosition() const { return m_requestedCursor; }

    static QVariantList textColors();
    // User-perceived characters (grapheme clusters): a line break, a space, an emoji or a letter
    // with its accents each count one.
    static int countCharacters(const QString &text);
    // Whether the palette marks this colour ("" the default swatch) as the one in force.
    bool isColorActive(const QString &color) const;
    int activeSwatch() const;

    Q_INVOKABLE void toggleBold();
    Q_INVOKABLE void toggleItalic();
    Q_INVOKABLE void toggleUnderline();
    Q_INVOKABLE void toggleStrikethrough();
    // "" removes the colour.
    Q_INVOKABLE void applyTextColor(const QString &color);
    // Inserts a list marker after the caret or the selection, never replacing selected text.
    Q_INVOKABLE void insertBulletItem();
    Q_INVOKABLE void insertNumberedItem();

signals:
    void textDocumentChanged();
    void selectionChanged();
    void storedTextChanged();
    void formattingChanged();
    void characterCountChanged();
    void selectionRequested();
    // The doctor changed the notes (typing or a command); not sent for setStoredText.
    void edited();

private:
    void onContentsChange(int position, int removed, int added);
    void onContentsChanged();
    void applyToSelection(const std::function<void(RichTextRun &)> &change);
    void insertListMarker(const QString &marker, int at);
    RichTextRun attributesAtCaret() const;
    void refreshFormatting();
    void refreshCharacterCount();

    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<QTextDocument> m_document;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    // What a toggle chose for the caret, until the caret moves or text is typed with it.
    std::optional<QTextCharFormat> m_caretFormat;
    int m_caretFormatPosition = -1;
    Formatting m_formatting;
    int m_characterCount = 0;
    int m_requestedAnchor = 0;
    int m_requestedCursor = 0;
    bool m_ownEdit = false;
    bool m_loading = false;
    QString m_storedText;
};

} // namespace mivra
