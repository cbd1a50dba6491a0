#pragma once

#include "Domain/EnumText.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The frame of a generated stamp, in the order the style picker lists them; stored as its case name.
enum class StampStyle { bordered, rounded, double_, plain };

template <>
struct StoredCases<StampStyle> {
    static constexpr StoredCase<StampStyle> cases[] = {
        {StampStyle::bordered, u"bordered"},
        {StampStyle::rounded, u"rounded"},
        {StampStyle::double_, u"double"},
        {StampStyle::plain, u"plain"},
    };
};
// "Squared", "Round seal", "Double", "Plain", translated.
QString title(StampStyle style);

// Draws the doctor's stamp from a few lines of text in the ink colour on a transparent
// background, as PNG: a 640 x 264 rectangle (framed, double-framed or plain) or a 480 x 480
// round seal with the name and specialty along the rings. Text is DejaVu Sans, loaded from its
// file. Pure; any thread.
namespace StampRenderer {

struct Lines {
    QString title;     // the doctor's name with title; trimmed and upper-cased, "DR." when empty
    QString specialty;
    QString licence;
    bool showsDate = false;
    QString date;
};

// One line of the rectangular stamp: its slot's top (pixels from the raster's bottom) and size.
struct Slot {
    QString text;
    bool bold = false;
    int size = 0;
    double top = 0;
    friend bool operator==(const Slot &, const Slot &) = default;
};

// The rectangular stamp's lines, top to bottom, stacked around the raster's middle.
QList<Slot> rectangularSlots(const Lines &lines);
QString titleLine(const QString &title);

std::optional<QByteArray> render(const Lines &lines, const QColor &ink, StampStyle style);

} // namespace StampRenderer

} // namespace mivra
