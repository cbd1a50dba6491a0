/*
 * Holds the values of the stamp controls and renders a PNG from them, or takes one from an
 * uploaded file decoded in the background. Setters pass through change(), which stores the value,
 * announces it and renders again; both ways end in m_stamp and the stampEdited signal. The host
 * sets its inputs before calling start(), which copies them into the text fields only the first
 * time.
 */
#include "Profile/StampEditorModel.h"

#include "ClaimForms/DoctorName.h"
#include "ClaimForms/StampRenderer.h"
#include "Profile/ImageData.h"

#include <QLocale>
#include <QRegularExpression>

namespace mivra {

namespace {

// The position in this list is the value of dateFormatIndex, so the order matters. The quotes keep
// the "d" of "de" from being read as a day. For the fifth of March the three give 05/03, 05-03 and
// "5 de marzo", each followed by the year.
const QStringList &dateFormats()
{
    static const QStringList formats{QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd-MM-yyyy"),
                                     QStringLiteral("d 'de' MMMM 'de' yyyy")};
    return formats;
}

// The stamp's date uses Dominican Spanish and local time, whatever language the interface runs in.
QString formatted(const QDateTime &moment, const QString &format)
{
    return QLocale(QStringLiteral("es_DO")).toString(moment.toLocalTime(), format);
}

} // namespace

StampEditorModel::StampEditorModel(QObject *parent)
    : QObject(parent)
{
}

// The common path of the setters. An equal value ends here, so a binding that writes back what it
// read makes no new stamp. The field is stored first because both the signal's listeners and the
// rendering read it.
template <typename T>
void StampEditorModel::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT controlsChanged();
    regenerate();
}

void StampEditorModel::start()
{
    if (!m_seeded) {
        m_seeded = true;
        // Assigned directly rather than through change(), which would render a stamp for each
        // field and report it as the doctor's edit.
        m_stampTitle = m_doctorName;
        m_stampSpecialty = m_specialty;
        m_stampExequatur = seededLicence(m_medicalLicenseNumber);
        Q_EMIT controlsChanged();
    }
    if (!m_initialStamp.isEmpty()) {
        m_stamp = m_initialStamp; // kept: only an explicit change replaces it
        Q_EMIT stampChanged();
        // The host already has this stamp, so stampEdited is not sent.
        return;
    }
    makeStamp(false); // looking at the editor is no edit
}

// The label field already supplies "Exq.", so a number stored as "Exq. 1234" is cut to "1234";
// otherwise the licence line would carry the label twice. "EXQ 1234" does not match and stays as
// it is.
QString StampEditorModel::seededLicence(const QString &medicalLicenseNumber)
{
    static const QRegularExpression prefix(QStringLiteral("^[Ee]xq\\.?\\s*"));
    return DoctorName::trimmedBlanks(medicalLicenseNumber).remove(prefix);
}

QString StampEditorModel::licenseLine() const
{
    QStringList parts;
    // With an empty number the line is just "Exq.", with no trailing blank.
    for (const QString &part : {m_exequaturLabel, m_stampExequatur}) {
        const QString trimmed = DoctorName::trimmedBlanks(part);
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

QString StampEditorModel::dateText() const
{
    return formatted(nowFrom(m_clock), dateFormats().value(m_dateFormatIndex));
}

QStringList StampEditorModel::styleTitles() const
{
    QStringList titles;
    // Follows the order of allCases, the same list makeStamp() indexes, so a title's position is
    // its styleIndex.
    for (StampStyle style : allCases<StampStyle>())
        titles.append(title(style));
    return titles;
}

namespace {

// The name is only marked for translation here, as a constant table cannot call tr();
// inkSwatchNames() translates it when asked. The context in the marks has to equal the class name
// with its namespace, or tr() would not find the text.
struct Ink {
    const char *rgb;
    const char *name;
};

// The inks offered, the first the initial one, each with the name a screen reader says.
constexpr Ink inks[] = {
    //: Stamp ink colour swatch, for screen readers
    {"#1a338c", QT_TRANSLATE_NOOP("mivra::StampEditorModel", "Navy blue")},
    //: Stamp ink colour swatch, for screen readers
    {"#111111", QT_TRANSLATE_NOOP("mivra::StampEditorModel", "Black")},
    //: Stamp ink colour swatch, for screen readers
    {"#0b4f8a", QT_TRANSLATE_NOOP("mivra::StampEditorModel", "Blue")},
    //: Stamp ink colour swatch, for screen readers
    {"#9b1c1c", QT_TRANSLATE_NOOP("mivra::StampEditorModel", "Red")},
    //: Stamp ink colour swatch, for screen readers
    {"#1f6b3a", QT_TRANSLATE_NOOP("mivra::StampEditorModel", "Green")},
    //: Stamp ink colour swatch, for screen readers
    {"#5b2a86", QT_TRANSLATE_NOOP("mivra::StampEditorModel", "Purple")},
};

} // namespace

QStringList StampEditorModel::inkSwatches()
{
    QStringList swatches;
    for (const Ink &ink : inks)
        swatches.append(QString::fromLatin1(ink.rgb));
    return swatches;
}

QStringList StampEditorModel::inkSwatchNames()
{
    QStringList names;
    for (const Ink &ink : inks)
        names.append(tr(ink.name));
    return names;
}

QStringList StampEditorModel::dateSamples() const
{
    QStringList samples;
    // Built like dateText(), so the sample at dateFormatIndex is the text the stamp would print.
    for (const QString &format : dateFormats())
        samples.append(formatted(nowFrom(m_clock), format));
    return samples;
}

void StampEditorModel::setStyleIndex(int index)
{
    // An index out of range, such as the -1 of a combo box with no selection, leaves the style as
    // it was.
    if (index >= 0 && index < allCases<StampStyle>().size())
        change(m_styleIndex, index);
}

void StampEditorModel::setInkColor(const QColor &color)
{
    change(m_inkColor, color);
}

void StampEditorModel::setIncludeDate(bool include)
{
    change(m_includeDate, include);
}

void StampEditorModel::setStampTitle(const QString &text)
{
    change(m_stampTitle, text);
}

void StampEditorModel::setStampSpecialty(const QString &text)
{
    change(m_stampSpecialty, text);
}

void StampEditorModel::setExequaturLabel(const QString &text)
{
    change(m_exequaturLabel, text);
}

void StampEditorModel::setStampExequatur(const QString &text)
{
    change(m_stampExequatur, text);
}

void StampEditorModel::setDateFormatIndex(int index)
{
    // Three formats make 0 to 2 valid; -1 or 3 is ignored.
    if (index >= 0 && index < dateFormats().size())
        change(m_dateFormatIndex, index);
}

QUrl StampEditorModel::previewSource() const
{
    return ImageData::dataUrl(m_stamp);
}

void StampEditorModel::regenerate()
{
    makeStamp(true);
}

// Renders on the calling thread and hands the result on. The date text is always passed, and the
// flag before it says whether it is wanted. `byDoctor` goes unchanged to the host.
void StampEditorModel::makeStamp(bool byDoctor)
{
    const StampRenderer::Lines lines{m_stampTitle, m_stampSpecialty, licenseLine(), m_includeDate, dateText()};
    const std::optional<QByteArray> png =
        StampRenderer::render(lines, m_inkColor, allCases<StampStyle>().value(m_styleIndex, StampStyle::rounded));
    // No signal is sent in this case, so the host keeps what it has.
    if (!png)
        return; // the previous stamp stays
    m_stamp = *png;
    m_errorText.clear();
    Q_EMIT stampChanged();
    Q_EMIT stampEdited(m_stamp, byDoctor, true);
}

void StampEditorModel::generateInstead()
{
    m_usingCustom = false;
    regenerate();
    // Needed although makeStamp() sends it too: when rendering fails it returns silently, and
    // `usingCustom` has still changed.
    Q_EMIT stampChanged();
}

void StampEditorModel::importStamp(const QUrl &fileUrl)
{
    struct Imported {
        std::optional<QByteArray> png;
        QString error;
    };
    m_import.run(
        [fileUrl]() -> Imported {
            QString unreadable;
            const std::optional<QByteArray> bytes = ImageData::readImageFile(fileUrl, &unreadable);
            if (!bytes)
                return {std::nullopt, unreadable};
            if (std::optional<QByteArray> png = ImageData::stampFromUpload(*bytes))
                return {std::move(png), {}};
            //: Stamp editor: the chosen file cannot be used as a stamp
            const QString notAStamp = tr("This file is not a picture Mivra can use as a stamp (up to 20 MB).");
            return {std::nullopt, notAStamp};
        },
        [this](Imported imported) {
            // A refused file changes only the message; the current stamp and `usingCustom` stay.
            if (!imported.png) {
                m_errorText = imported.error;
                Q_EMIT stampChanged();
                return;
            }
            m_usingCustom = true;
            m_stamp = *imported.png;
            m_errorText.clear();
            Q_EMIT stampChanged();
            // Made by the doctor, but uploaded rather than generated.
            Q_EMIT stampEdited(m_stamp, true, false);
        },
        [this](ErrorState error) {
            m_errorText = error.description;
            Q_EMIT stampChanged();
        });
    // Sent after the run has begun, so that `importing` is read again.
    Q_EMIT stampChanged();
}

} // namespace mivra
