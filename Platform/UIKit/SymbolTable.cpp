/*
 * Maps symbol names to icon files through one constant table, sorted by name and searched by
 * halving. resourcePath finds a name and puts resourceRoot before its file; names lists the keys
 * of the same table, so the two cannot disagree on which symbols exist. SymbolImageProvider opens
 * the path it gets and rewrites the SVG's text, so an icon added here takes the asked colour only
 * where it says "currentColor". The table is built at compile time and nothing changes it, so
 * lookups from several threads need no lock.
 */
#include "UIKit/SymbolTable.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace mivra::SymbolTable {

namespace {

// One row of the table. Both views point at string literals, which live as long as the program, so
// a row owns nothing and can be constexpr.
struct Entry {
    // The search key, compared by UTF-16 code unit and so case-sensitive. A dot sorts before
    // digits and letters, and a name sorts before its own extensions: "circle", then
    // "circle.dashed", then "circle.fill". A new row must go in at its place by this order, or
    // lookups may miss it or its neighbours.
    QStringView name;
    // The path below resourceRoot, with its "outline/" or "filled/" folder. It need not be unique:
    // "person.circle" and "person.crop.circle" share one file, so a file does not lead back to a
    // single name.
    QStringView file;
};

// Sorted by name. Outline icons draw with a 2-px stroke, filled ones with a fill, both in
// "currentColor".
constexpr Entry entries[] = {
    {u"app.badge", u"outline/app-window.svg"},
    {u"arrow.down.circle", u"outline/circle-arrow-down.svg"},
    {u"arrow.down.doc", u"outline/file-download.svg"},
    {u"arrow.up.doc", u"outline/file-upload.svg"},
    {u"arrow.up.right", u"outline/arrow-up-right.svg"},
    {u"arrow.uturn.backward", u"outline/arrow-back-up.svg"},
    {u"bell", u"outline/bell.svg"},
    {u"bold", u"outline/bold.svg"},
    {u"building.2", u"outline/buildings.svg"},
    {u"calendar", u"outline/calendar.svg"},
    {u"calendar.badge.exclamationmark", u"outline/calendar-exclamation.svg"},
    {u"chart.line.uptrend.xyaxis", u"outline/chart-line.svg"},
    {u"checkmark", u"outline/check.svg"},
    {u"checkmark.circle", u"outline/circle-check.svg"},
    {u"checkmark.circle.fill", u"filled/circle-check.svg"},
    {u"checkmark.icloud", u"outline/cloud-check.svg"},
    {u"checkmark.square.fill", u"filled/square-check.svg"},
    {u"chevron.down", u"outline/chevron-down.svg"},
    {u"chevron.left", u"outline/chevron-left.svg"},
    {u"chevron.right", u"outline/chevron-right.svg"},
    {u"chevron.up.chevron.down", u"outline/selector.svg"},
    {u"circle", u"outline/circle.svg"},
    {u"circle.dashed", u"outline/circle-dashed.svg"},
    {u"circle.fill", u"filled/circle.svg"},
    {u"clock", u"outline/clock.svg"},
    {u"cross.case", u"outline/first-aid-kit.svg"},
    {u"doc", u"outline/file.svg"},
    {u"doc.badge.plus", u"outline/file-plus.svg"},
    {u"doc.on.doc", u"outline/copy.svg"},
    {u"doc.richtext", u"outline/file-type-pdf.svg"},
    {u"doc.text", u"outline/file-text.svg"},
    {u"doc.text.magnifyingglass", u"outline/file-text-search.svg"},
    {u"ellipsis", u"outline/dots.svg"},
    {u"ellipsis.circle", u"outline/dots-circle-horizontal.svg"},
    {u"exclamationmark.circle", u"outline/alert-circle.svg"},
    {u"exclamationmark.circle.fill", u"filled/alert-circle.svg"},
    {u"exclamationmark.icloud", u"outline/cloud-exclamation.svg"},
    {u"exclamationmark.triangle", u"outline/alert-triangle.svg"},
    {u"exclamationmark.triangle.fill", u"filled/alert-triangle.svg"},
    {u"externaldrive.badge.timemachine", u"outline/history.svg"},
    {u"eye", u"outline/eye.svg"},
    {u"film", u"outline/movie.svg"},
    {u"gearshape", u"outline/settings.svg"},
    {u"house", u"outline/home.svg"},
    {u"icloud", u"outline/cloud.svg"},
    {u"icloud.and.arrow.down", u"outline/cloud-download.svg"},
    {u"icloud.slash", u"outline/cloud-off.svg"},
    {u"info.circle", u"outline/info-circle.svg"},
    {u"internaldrive", u"outline/server.svg"},
    {u"iphone", u"outline/device-mobile.svg"},
    {u"italic", u"outline/italic.svg"},
    {u"key", u"outline/key.svg"},
    {u"laptopcomputer", u"outline/device-laptop.svg"},
    {u"link", u"outline/link.svg"},
    {u"link.badge.plus", u"outline/link-plus.svg"},
    {u"list.bullet", u"outline/list.svg"},
    {u"list.number", u"outline/list-numbers.svg"},
    {u"lock", u"outline/lock.svg"},
    {u"magnifyingglass", u"outline/search.svg"},
    {u"mic.fill", u"filled/microphone.svg"},
    {u"minus", u"outline/minus.svg"},
    {u"paperclip", u"outline/paperclip.svg"},
    {u"pause.circle", u"outline/circle-pause.svg"},
    {u"pause.fill", u"filled/player-pause.svg"},
    {u"pencil", u"outline/pencil.svg"},
    {u"person.2", u"outline/users.svg"},
    {u"person.circle", u"outline/user-circle.svg"},
    {u"person.crop.circle", u"outline/user-circle.svg"},
    {u"person.crop.circle.badge.exclamationmark", u"outline/user-exclamation.svg"},
    {u"person.crop.circle.badge.plus", u"outline/user-plus.svg"},
    {u"person.text.rectangle", u"outline/id.svg"},
    {u"photo", u"outline/photo.svg"},
    {u"photo.badge.plus", u"outline/photo-plus.svg"},
    {u"play.fill", u"filled/player-play.svg"},
    {u"plus", u"outline/plus.svg"},
    {u"plus.circle", u"outline/circle-plus.svg"},
    {u"plus.circle.fill", u"filled/circle-plus.svg"},
    {u"printer", u"outline/printer.svg"},
    {u"questionmark.circle", u"outline/help-circle.svg"},
    {u"questionmark.folder", u"outline/folder-question.svg"},
    {u"rectangle.on.rectangle", u"outline/presentation.svg"},
    {u"rotate.right", u"outline/rotate-clockwise.svg"},
    {u"seal", u"outline/rubber-stamp.svg"},
    {u"shield", u"outline/shield.svg"},
    {u"shippingbox", u"outline/package.svg"},
    {u"signature", u"outline/signature.svg"},
    {u"slider.horizontal.3", u"outline/adjustments-horizontal.svg"},
    {u"square.and.arrow.up", u"outline/share-2.svg"},
    {u"strikethrough", u"outline/strikethrough.svg"},
    {u"tablecells", u"outline/table.svg"},
    {u"tag", u"outline/tag.svg"},
    {u"text.viewfinder", u"outline/text-scan-2.svg"},
    {u"trash", u"outline/trash.svg"},
    {u"tray", u"outline/inbox.svg"},
    {u"underline", u"outline/underline.svg"},
    {u"waveform", u"outline/waveform.svg"},
    {u"waveform.path.ecg", u"outline/activity-heartbeat.svg"},
    {u"xmark", u"outline/x.svg"},
    {u"xmark.circle.fill", u"filled/circle-x.svg"},
    {u"xmark.icloud", u"outline/cloud-x.svg"},
};

} // namespace

// The result is a new string that the caller owns, made on each call. It tells only that the table
// has the name; whether the file can be opened shows when the caller tries.
std::optional<QString> resourcePath(QStringView symbolName)
{
    // Gives the first row whose name is not less than the one asked for, which is the match if
    // there is one. The comparison must order names just as the table does.
    const auto found = std::lower_bound(std::begin(entries), std::end(entries), symbolName,
                                        [](const Entry &entry, QStringView name) { return entry.name < name; });
    // lower_bound also stops at a near miss, so the name is compared again. "checkmark.fill" stops
    // at "checkmark.icloud", the next name in order, and gives nothing; an empty name stops at the
    // first row and gives nothing too. A name past the last row gives the end, which must be ruled
    // out before found is read.
    if (found == std::end(entries) || found->name != symbolName)
        return std::nullopt;
    // For "trash" this joins ":/icons/" and "outline/trash.svg".
    return resourceRoot.toString() + found->file.toString();
}

// Builds a new list on each call, copying every name, so a caller that asks often does better to
// keep the result.
QStringList names()
{
    QStringList list;
    for (const Entry &entry : entries)
        list.append(entry.name.toString());
    return list;
}

} // namespace mivra::SymbolTable
