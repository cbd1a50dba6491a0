#include "UIKit/AutocompleteController.h"

#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/LocalizedStrings.h"

#include <QCoreApplication>
#include <QDateTime>

namespace mivra {

AutocompleteController::AutocompleteController(QObject *parent)
    : QObject(parent)
{
}

void AutocompleteController::setSuggestionCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit suggestionCountChanged();
}

void AutocompleteController::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedIndexChanged();
}

void AutocompleteController::textChanged(const QString &text)
{
    const bool showing = !text.isEmpty();
    if (showing != m_showing) {
        m_showing = showing;
        emit showingSuggestionsChanged();
    }
    setSelected(0);
}

bool AutocompleteController::upPressed()
{
    if (!m_showing || m_selected < 1)
        return false;
    setSelected(m_selected - 1);
    return true;
}

bool AutocompleteController::downPressed()
{
    if (!m_showing || m_selected >= m_count)
        return false;
    setSelected(m_selected + 1);
    return true;
}

bool AutocompleteController::returnPressed()
{
    if (!m_showing)
        return false;
    choose(m_selected);
    return true;
}

void AutocompleteController::submitted()
{
    if (m_showing && m_selected < m_count)
        emit suggestionChosen(m_selected);
    else
        emit committed();
}

void AutocompleteController::focusLost(const QString &text)
{
    if (!text.trimmed().isEmpty())
        emit committed();
}

void AutocompleteController::rowClicked(int row)
{
    choose(row);
}

void AutocompleteController::choose(int row)
{
    // A highlight past the suggestions (the create-new row, or a list that shrank) creates.
    if (row >= 0 && row < m_count)
        emit suggestionChosen(row);
    else
        emit createChosen();
}

QString AutocompleteController::lastVisitLine(const QVariant &lastVisitDate, int visitCount)
{
    const QDateTime date = lastVisitDate.toDateTime();
    if (!date.isValid()) {
        // Looked up on each call, unlike the shared texts, so a screen shown in another language
        // in the same process (the screen tests) speaks that language.
        //: No previous visits in autocomplete
        return QCoreApplication::translate("Mivra", "No previous visits");
    }
    return LocalizedStrings::lastVisitSummary(relativeDayHeader(date), visitCount);
}

QString AutocompleteController::createNewLine(const QString &typedName)
{
    return LocalizedStrings::createNewPatientOption(typedName);
}

} // namespace mivra
