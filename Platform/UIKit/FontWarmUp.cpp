#include "UIKit/FontWarmUp.h"

#include "UIKit/DesignTokens.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace mivra::UIKit {

FontListLoader::FontListLoader()
    : m_thread([] { QFontDatabase::families(); })
{
}

FontListLoader::~FontListLoader()
{
    m_thread.join();
}

void openTypeScaleFaces(const std::function<void()> &between)
{
    using namespace DesignTokens::FontSize;
    for (const qreal size : {caption, footnote, body, subtitle, title}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            QFont font = QGuiApplication::font();
            font.setPixelSize(qRound(size));
            font.setWeight(weight);
            // Measuring makes the font cache open the face; Text items of this font reuse it.
            QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
            between();
        }
    }
}

} // namespace mivra::UIKit
