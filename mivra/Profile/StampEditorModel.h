#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Clock.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The stamp editor: makes the practice stamp from a few lines of text, a frame style, an ink
// colour and an optional date, or takes an uploaded picture. A stamp the host already has is kept
// and shown until the doctor changes something; every explicit change makes a new stamp at once.
// Each new stamp is handed on saying whether the doctor made it (the first one generated on
// opening is not) and whether it was generated rather than uploaded.
// Uploaded files are decoded off the GUI thread, scaled down when large and kept as PNG. Main
// thread.
class StampEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString doctorName MEMBER m_doctorName NOTIFY inputsChanged)
    Q_PROPERTY(QString specialty MEMBER m_specialty NOTIFY inputsChanged)
    Q_PROPERTY(QString medicalLicenseNumber MEMBER m_medicalLicenseNumber NOTIFY inputsChanged)
    // The host's stamp when the editor opens; kept until an explicit change.
    Q_PROPERTY(QByteArray initialStamp MEMBER m_initialStamp NOTIFY inputsChanged)

    Q_PROPERTY(int styleIndex READ styleIndex WRITE setStyleIndex NOTIFY controlsChanged)
    Q_PROPERTY(QStringList styleTitles READ styleTitles CONSTANT)
    Q_PROPERTY(QColor inkColor READ inkColor WRITE setInkColor NOTIFY controlsChanged)
    // The inks offered, as "#rrggbb" (the first is the initial ink), and the current one alike.
    Q_PROPERTY(QStringList inkSwatches READ inkSwatches CONSTANT)
    // Their names in words, in the same order ("Navy blue", ...).
    Q_PROPERTY(QStringList inkSwatchNames READ inkSwatchNames CONSTANT)
    Q_PROPERTY(QString inkName READ inkName NOTIFY controlsChanged)
    Q_PROPERTY(bool includeDate READ includeDate WRITE setIncludeDate NOTIFY controlsChanged)
    Q_PROPERTY(QString stampTitle READ stampTitle WRITE setStampTitle NOTIFY controlsChanged)
    Q_PROPERTY(QString stampSpecialty READ stampSpecialty WRITE setStampSpecialty NOTIFY controlsChanged)
    Q_PROPERTY(QString exequaturLabel READ exequaturLabel WRITE setExequaturLabel NOTIFY controlsChanged)
    Q_PROPERTY(QString stampExequatur READ stampExequatur WRITE setStampExequatur NOTIFY controlsChanged)
    Q_PROPERTY(int dateFormatIndex READ dateFormatIndex WRITE setDateFormatIndex NOTIFY controlsChanged)
    Q_PROPERTY(QStringList dateSamples READ dateSamples NOTIFY controlsChanged)
    Q_PROPERTY(bool usingCustom READ usingCustom NOTIFY stampChanged)
    Q_PROPERTY(QUrl previewSource READ previewSource NOTIFY stampChanged)
    Q_PROPERTY(QByteArray stampData READ stampData NOTIFY stampChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stampChanged)
    // An uploaded file is being read and decoded (off the GUI thread).
    Q_PROPERTY(bool importing READ importing NOTIFY stampChanged)

public:
    explicit StampEditorModel(QObject *parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Fills the text fields from the inputs (once), then shows the host's stamp, or makes one
    // when the host has none.
    Q_INVOKABLE void start();
    // The number without a leading "Exq." / "exq" (small x and q) and blanks.
    static QString seededLicence(const QString &medicalLicenseNumber);
    // The label and the number, trimmed, the empty ones left out, joined by one space.
    QString licenseLine() const;
    QString dateText() const;

    int styleIndex() const { return m_styleIndex; }
    QStringList styleTitles() const;
    QColor inkColor() const { return m_inkColor; }
    static QStringList inkSwatches();
    static QStringList inkSwatchNames();
    QString inkName() const { return m_inkColor.name(); }
    bool includeDate() const { return m_includeDate; }
    QString stampTitle() const { return m_stampTitle; }
    QString stampSpecialty() const { return m_stampSpecialty; }
    QString exequaturLabel() const { return m_exequaturLabel; }
    QString stampExequatur() const { return m_stampExequatur; }
    int dateFormatIndex() const { return m_dateFormatIndex; }
    QStringList dateSamples() const;
    void setStyleIndex(int index);
    void setInkColor(const QColor &color);
    void setIncludeDate(bool include);
    void setStampTitle(const QString &text);
    void setStampSpecialty(const QString &text);
    void setExequaturLabel(const QString &text);
    void setStampExequatur(const QString &text);
    void setDateFormatIndex(int index);

    bool usingCustom() const { return m_usingCustom; }
    QUrl previewSource() const;
    QByteArray stampData() const { return m_stamp; }
    QString errorText() const { return m_errorText; }
    bool importing() const { return m_import.isRunning(); }

    // Makes the stamp from the controls and hands it on.
    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void generateInstead();
    // An image file chosen by the doctor, read and decoded on a worker; refused with a message
    // when it is no usable picture.
    Q_INVOKABLE void importStamp(const QUrl &fileUrl);

Q_SIGNALS:
    void inputsChanged();
    void controlsChanged();
    void stampChanged();
    // A new stamp for the host to keep; `byDoctor` is false for the one made on opening.
    void stampEdited(const QByteArray &png, bool byDoctor, bool generated);

private:
    void makeStamp(bool byDoctor);
    template <typename T>
    void change(T &field, const T &value);

    QString m_doctorName;
    QString m_specialty;
    QString m_medicalLicenseNumber;
    QByteArray m_initialStamp;
    Clock m_clock;
    bool m_seeded = false;
    int m_styleIndex = 1; // the round seal
    QColor m_inkColor = QColor::fromRgbF(0.1f, 0.2f, 0.55f);
    bool m_includeDate = false;
    QString m_stampTitle;
    QString m_stampSpecialty;
    QString m_exequaturLabel = QStringLiteral("Exq.");
    QString m_stampExequatur;
    int m_dateFormatIndex = 0;
    bool m_usingCustom = false;
    QByteArray m_stamp;
    QString m_errorText;
    AsyncCall m_import{this};
};

} // namespace mivra
