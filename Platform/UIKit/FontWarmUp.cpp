#include "UIKit/FontWarmUp.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace mivra::UIKit {

FontListLoader::FontListLoader()
    : m_thread([this] {
        QFontDatabase::families();
        m_read.store(true, std::memory_order_release);
    })
{
}

FontListLoader::~FontListLoader()
{
    m_thread.join();
}

void openFaces(std::span<const FontFace> faces, const std::function<void()> &between)
{
    for (const FontFace &face : faces) {
        QFont font = QGuiApplication::font();
        font.setPixelSize(qRound(face.pixelSize));
        font.setWeight(face.weight);
        // Measuring makes the font cache open the face; Text items of this font reuse it.
        QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
        between();
    }
}

} // namespace mivra::UIKit
