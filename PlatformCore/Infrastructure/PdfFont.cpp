/*
 * Registers the font files with Qt once and hands out fonts of the resulting family. font() goes
 * through family(), so the files are loaded before the first face is built; a QGuiApplication must
 * exist by then.
 */
#include "Infrastructure/PdfFont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>

namespace mivra::PdfFont {

namespace {

constexpr const char *fontFolder = "/usr/share/fonts/opentype/urw-base35/";
constexpr const char *faceFiles[] = {"NimbusSans-Regular.otf", "NimbusSans-Bold.otf", "NimbusSans-Italic.otf",
                                     "NimbusSans-BoldItalic.otf"};

} // namespace

QString family()
{
    static const QString registered = [] {
        QString name;
        // The loop goes on after the name is known, so that bold and italic use their own files
        // too.
        for (const char *file : faceFiles) {
            const QString path = QLatin1String(fontFolder) + QLatin1String(file);
            if (!QFileInfo::exists(path))
                continue;
            // A file that fails to load gives the id -1 and an empty family list, which leaves the
            // name unchanged.
            const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
            if (name.isEmpty() && !families.isEmpty())
                name = families.first();
        }
        return name.isEmpty() ? QStringLiteral("Helvetica") : name;
    }();
    return registered;
}

QFont font(qreal pointSize, QFont::Weight weight)
{
    QFont face(family());
    face.setPointSizeF(pointSize);
    face.setWeight(weight);
    face.setKerning(true);
    return face;
}

} // namespace mivra::PdfFont
