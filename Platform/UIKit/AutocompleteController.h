#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The keyboard rules of the patient-name field. The list holds the owner's suggestions (rows 0
// to n-1) and then the create-new row (row n). It shows after a change of the text to something
// non-empty and hides when the text empties; each change puts the highlight back on row 0. Up and
// Down move the highlight without wrapping and are consumed only when they move it; Return picks
// the highlighted row while the list shows. GUI thread.
class AutocompleteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int suggestionCount READ suggestionCount WRITE setSuggestionCount NOTIFY suggestionCountChanged)
    Q_PROPERTY(bool showingSuggestions READ showingSuggestions NOTIFY showingSuggestionsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
public:
    explicit AutocompleteController(QObject *parent = nullptr);

    int suggestionCount() const { return m_count; }
    // A change of the suggestions alone leaves the highlight where it is.
    void setSuggestionCount(int count);
    bool showingSuggestions() const { return m_showing; }
    int selectedIndex() const { return m_selected; }

    // The text changed after the field appeared (typing, pasting, or the owner setting it).
    Q_INVOKABLE void textChanged(const QString &text);
    // Each returns whether it consumed the key.
    Q_INVOKABLE bool upPressed();
    Q_INVOKABLE bool downPressed();
    Q_INVOKABLE bool returnPressed();
    // The field's own submit, for Return while the list is hidden.
    Q_INVOKABLE void submitted();
    Q_INVOKABLE void focusLost(const QString &text);
    Q_INVOKABLE void rowClicked(int row);

    // The last-visit line of a suggestion row: "No previous visits", or the day and the count.
    Q_INVOKABLE static QString lastVisitLine(const QVariant &lastVisitDate, int visitCount);
    Q_INVOKABLE static QString createNewLine(const QString &typedName);

signals:
    void suggestionCountChanged();
    void showingSuggestionsChanged();
    void selectedIndexChanged();
    // A suggestion row was chosen.
    void suggestionChosen(int index);
    // The create-new row was chosen: the new patient takes the typed name.
    void createChosen();
    // The typed text was submitted without a choice from the list, or left behind in the field.
    void committed();

private:
    void choose(int row);
    void setSelected(int index);

    int m_count = 0;
    bool m_showing = false;
    int m_selected = 0;
};

} // namespace mivra
