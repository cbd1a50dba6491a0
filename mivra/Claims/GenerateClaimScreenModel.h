#pragma once

#include "ClaimForms/GenerateClaimViewModel.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

// The claim form screen of one visit: the editor's rows and table over the claim's model, the
// preview of the filled form (redrawn off the GUI thread once the values rest), the zoom of that
// preview, and Print, Export and Save, each of which draws the claim PDF and saves the claim
// first. It owns the claim's model; the sheet that shows it owns this.
//
// GUI thread only. Emits closeRequested when the screen is done, exportRequested when the saved
// PDF waits for a file name, and addInsurerRequested for the insurance settings; the sheet stays
// parked (hidden, its edits kept) until the host resumes it once the settings are left.
class GenerateClaimScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClaimsScreens")
    Q_PROPERTY(QObject *claim READ claimObject CONSTANT)
    // Insurer
    Q_PROPERTY(QString insurerKey READ insurerKey NOTIFY insurerChanged)
    Q_PROPERTY(QString insurerName READ insurerName NOTIFY insurerChanged)
    Q_PROPERTY(bool hasInsurer READ hasInsurer NOTIFY insurerChanged)
    Q_PROPERTY(QVariantList acceptedInsurers READ acceptedInsurers NOTIFY acceptedInsurersChanged)
    // Editor
    Q_PROPERTY(QVariantMap fieldsOnForm READ fieldsOnForm NOTIFY insurerChanged)
    Q_PROPERTY(QString nameRows READ nameRows NOTIFY insurerChanged)
    Q_PROPERTY(bool showsContactSection READ showsContactSection NOTIFY insurerChanged)
    Q_PROPERTY(QVariantList upperSections READ upperSections NOTIFY insurerChanged)
    Q_PROPERTY(QVariantList providerFields READ providerFields NOTIFY insurerChanged)
    Q_PROPERTY(QVariantList amountFields READ amountFields NOTIFY insurerChanged)
    Q_PROPERTY(QVariantMap fieldValues READ fieldValues NOTIFY fieldValuesChanged)
    Q_PROPERTY(bool showsHospitalizationFields READ showsHospitalizationFields NOTIFY fieldValuesChanged)
    Q_PROPERTY(QVariant birthDateValue READ birthDateValue NOTIFY birthDateChanged)
    Q_PROPERTY(QString ageText READ ageText NOTIFY birthDateChanged)
    Q_PROPERTY(qreal editorMaximumWidth READ editorMaximumWidth NOTIFY insurerChanged)
    // Line items
    Q_PROPERTY(bool showsAmountSection READ showsAmountSection NOTIFY insurerChanged)
    Q_PROPERTY(QVariantList lineItemColumns READ lineItemColumns NOTIFY insurerChanged)
    Q_PROPERTY(int lineItemRowLimit READ lineItemRowLimit NOTIFY insurerChanged)
    Q_PROPERTY(qreal columnsWidth READ columnsWidth NOTIFY insurerChanged)
    // The height of the table's header, whose labels wrap between words rather than be cut.
    Q_PROPERTY(qreal lineItemHeaderHeight READ lineItemHeaderHeight NOTIFY insurerChanged)
    Q_PROPERTY(QVariantList lineItemRows READ lineItemRows NOTIFY lineItemsChanged)
    Q_PROPERTY(bool showsTotal READ showsTotal NOTIFY lineItemsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY lineItemsChanged)
    Q_PROPERTY(QString amountCheck READ amountCheck NOTIFY lineItemsChanged)
    Q_PROPERTY(bool amountRefused READ amountRefused NOTIFY lineItemsChanged)
    // Sheet
    Q_PROPERTY(qreal sheetWidth READ sheetWidth NOTIFY sheetSizeChanged)
    Q_PROPERTY(qreal sheetHeight READ sheetHeight NOTIFY sheetSizeChanged)
    // Preview
    // "noInsurer", "noTemplate", "rendering", "shown" or "failed".
    Q_PROPERTY(QString previewStatus READ previewStatus NOTIFY previewChanged)
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY previewChanged)
    Q_PROPERTY(qreal pageWidth READ pageWidth NOTIFY insurerChanged)
    Q_PROPERTY(qreal pageHeight READ pageHeight NOTIFY insurerChanged)
    Q_PROPERTY(qreal previewZoom READ previewZoom WRITE setPreviewZoom NOTIFY previewZoomChanged)
    Q_PROPERTY(QString zoomPercentText READ zoomPercentText NOTIFY previewZoomChanged)
    // Toolbar
    Q_PROPERTY(bool canAct READ canAct NOTIFY actionStateChanged)
    Q_PROPERTY(QString actionBlockedReason READ actionBlockedReason NOTIFY actionStateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY actionStateChanged)
    Q_PROPERTY(bool showsSaved READ showsSaved NOTIFY actionStateChanged)
    Q_PROPERTY(QString exportFileName READ exportFileName NOTIFY exportFileNameChanged)
    // Defaults prompt and errors
    Q_PROPERTY(bool showingDefaultsPrompt READ showingDefaultsPrompt NOTIFY defaultsPromptChanged)
    Q_PROPERTY(QString defaultsMessage READ defaultsMessage NOTIFY defaultsPromptChanged)
    Q_PROPERTY(bool canSaveAsDefaults READ canSaveAsDefaults NOTIFY defaultsPromptChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool parked READ parked NOTIFY parkedChanged)
    // Said over the form while it shows corrections kept from an opening that ended unsaved.
    Q_PROPERTY(QString draftNotice READ draftNotice NOTIFY draftNoticeChanged)

public:
    enum class PreviewState { noInsurer, noTemplate, rendering, shown, failed };
    Q_ENUM(PreviewState)

    // What became of a print: the doctor's cancel is no failure; `busy` when another print was
    // still open and this one did not start.
    enum class PrintOutcome { printed, cancelled, failed, busy };
    using PrintDone = std::function<void(PrintOutcome)>;
    // Prints the PDF, telling `done` on the GUI thread once the doctor has answered the dialog;
    // `fileName` is the claim's PDF file name, for a printer that writes a file.
    using Printer = std::function<void(const QByteArray &letterSizedPdf, const QString &fileName, PrintDone done)>;
    // Draws a preview as PNG on a worker thread; nothing when it cannot.
    using PreviewRenderer = std::function<std::optional<QByteArray>(const InsurerFormRenderer::PreviewRequest &)>;

    static constexpr int previewDelayMs = 600;
    static constexpr qreal minZoom = 0.5;
    static constexpr qreal maxZoom = 3.0;
    static constexpr qreal zoomStep = 0.25;
    static constexpr qreal pageMargin = 24;
    static constexpr QSizeF genericPageSize{612, 792};

    GenerateClaimScreenModel(std::unique_ptr<GenerateClaimViewModel> claim, Printer printer, QObject *parent = nullptr);
    ~GenerateClaimScreenModel() override;

    GenerateClaimViewModel *claim() const { return m_claim.get(); }
    QObject *claimObject() const;

    // Starts the loads: the profile, then the visit's saved form; and follows the accepted insurers.
    Q_INVOKABLE void appear();

    // Insurer
    QString insurerKey() const;
    QString insurerName() const;
    bool hasInsurer() const;
    QVariantList acceptedInsurers() const;
    // "" chooses none.
    Q_INVOKABLE void chooseInsurer(const QString &key);
    // Parks the sheet and asks for the insurance settings.
    Q_INVOKABLE void addInsurer();
    bool parked() const { return m_parked; }
    // Shows the parked sheet again, as it was left.
    void resume();

    // Editor
    QVariantMap fieldsOnForm() const;
    // "split" (first and last names), "single" (one name row) or "none".
    QString nameRows() const;
    bool showsContactSection() const;
    QVariantList upperSections() const;
    QVariantList providerFields() const;
    QVariantList amountFields() const;
    QVariantMap fieldValues() const;
    bool showsHospitalizationFields() const;
    QVariant birthDateValue() const;
    QString ageText() const;
    qreal editorMaximumWidth() const;
    Q_INVOKABLE void setFieldValue(const QString &key, const QString &text);
    Q_INVOKABLE void setToggle(const QString &key, bool on);
    Q_INVOKABLE QVariant dateValue(const QString &key) const;
    Q_INVOKABLE void setDate(const QString &key, const QDateTime &date);
    Q_INVOKABLE void setBirthDate(const QDateTime &date);
    Q_INVOKABLE void setServiceDate(const QDateTime &date);
    Q_INVOKABLE void setFirstNames(const QString &text);
    Q_INVOKABLE void setLastNames(const QString &text);
    Q_INVOKABLE void setName(const QString &text);

    // Line items
    bool showsAmountSection() const;
    QVariantList lineItemColumns() const;
    int lineItemRowLimit() const;
    qreal columnsWidth() const;
    qreal lineItemHeaderHeight() const;
    // One map per shown row (up to the form's row limit), its texts keyed by column key.
    QVariantList lineItemRows() const;
    // Writes row `row`'s text of column `key`, first adding empty items up to that row.
    Q_INVOKABLE void setCell(int row, const QString &key, const QString &text);
    bool showsTotal() const;
    QString totalText() const;
    // What the typed amounts come to, as they will be saved, or why one is not read as an amount.
    QString amountCheck() const;
    bool amountRefused() const;

    // Sheet
    Q_INVOKABLE void setWindowSize(const QSizeF &size);
    qreal sheetWidth() const { return m_sheetSize.width(); }
    qreal sheetHeight() const { return m_sheetSize.height(); }

    // Preview
    PreviewState previewState() const { return m_previewState; }
    QString previewStatus() const;
    QImage previewImage() const { return m_previewImage; }
    qreal pageWidth() const;
    qreal pageHeight() const;
    qreal previewZoom() const { return m_previewZoom; }
    void setPreviewZoom(qreal zoom);
    QString zoomPercentText() const;
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void fitPreviewZoom(qreal paneWidth, qreal paneHeight);
    // For tests: the wait before a preview is drawn.
    void setPreviewDelay(int ms) { m_previewTimer.setInterval(ms); }
    void setPreviewRenderer(PreviewRenderer renderer) { m_previewRenderer = std::move(renderer); }
    // Whether the preview state and image are those of the values the form holds now: no new
    // preview waiting to be drawn or being drawn.
    bool previewIsCurrent() const { return !m_previewTimer.isActive() && m_drawnPreviewGeneration == m_previewGeneration; }

    // Toolbar
    // Print, Export and Save are on: an insurer, nothing running, and no claimed amount refused.
    bool canAct() const;
    // Why the actions are off when the doctor can mend it (a refused amount); empty otherwise.
    QString actionBlockedReason() const;
    bool busy() const { return m_busy; }
    bool showsSaved() const;
    QString exportFileName() const;
    Q_INVOKABLE void print();
    Q_INVOKABLE void exportPdf();
    Q_INVOKABLE void saveClaim();
    // Close: nothing is saved, and corrections kept from an earlier opening are dropped. A screen
    // that goes any other way keeps its unsaved corrections for the next opening of the form.
    Q_INVOKABLE void close();
    // Where the export dialog starts: the suggested name, made one safe file name, in the home folder.
    Q_INVOKABLE QUrl exportFileUrl() const;
    // Writes the exported claim to the file the doctor chose (a file URL or a path).
    Q_INVOKABLE void writeExport(const QString &fileUrl);
    // The export's chooser was cancelled: the actions are on again.
    Q_INVOKABLE void cancelExport();

    // Defaults prompt
    bool showingDefaultsPrompt() const { return m_showingDefaultsPrompt; }
    QString defaultsMessage() const;
    bool canSaveAsDefaults() const;
    Q_INVOKABLE void saveAsDefaults();
    Q_INVOKABLE void justThisClaim();
    Q_INVOKABLE void dismissDefaultsPrompt();

    QString errorMessage() const;
    Q_INVOKABLE void clearError();

    QString draftNotice() const;

    // The rules of the screen's geometry. A column is as wide as its kind asks, and wider where a
    // word of its header (11 px, semibold, 8 px padding each side) would not fit whole; the
    // header is as tall as its most wrapped label.
    static qreal columnWidth(const ClaimFieldCatalog::TableColumn &column);
    static qreal columnsWidth(const QList<ClaimFieldCatalog::TableColumn> &columns);
    static qreal headerHeight(const QList<ClaimFieldCatalog::TableColumn> &columns);
    static qreal editorMaximumWidth(qreal columnsWidth);
    static QSizeF sheetSize(const std::optional<QSizeF> &windowSize);
    static qreal fittedZoom(const QSizeF &page, const QSizeF &pane, qreal current);
    static QString zoomPercent(qreal zoom);

signals:
    void insurerChanged();
    void acceptedInsurersChanged();
    void fieldValuesChanged();
    void birthDateChanged();
    void lineItemsChanged();
    void sheetSizeChanged();
    void previewChanged();
    void previewZoomChanged();
    void actionStateChanged();
    void exportFileNameChanged();
    void defaultsPromptChanged();
    void errorMessageChanged();
    void closeRequested();
    void exportRequested(const QString &fileName);
    void addInsurerRequested();
    void parkedChanged();
    void draftNoticeChanged();
    // A print, export or save finished its work (for tests and the host).
    void actionFinished();

private:
    enum class Action { print, exportFile, save };

    void run(Action action);
    void finish(Action action, const QByteArray &pdf);
    void printSaved(const QByteArray &pdf);
    void printEnded(PrintOutcome outcome);
    void setBusy(bool busy);
    // Starts the wait for a new preview when what the form prints has changed.
    Q_SLOT void schedulePreview();
    void renderPreview();
    void setPreview(PreviewState state, const QImage &image);
    QSizeF pageSize() const;
    void refit();
    QVariantMap fieldRow(const ClaimFieldCatalog::EditorField &field) const;

    std::unique_ptr<GenerateClaimViewModel> m_claim;
    Printer m_printer;
    PreviewRenderer m_previewRenderer;
    bool m_appeared = false;
    bool m_busy = false;
    bool m_parked = false;
    bool m_closedByDoctor = false;
    bool m_showingDefaultsPrompt = false;
    QSizeF m_sheetSize;
    QTimer m_previewTimer;
    std::optional<size_t> m_previewFingerprint;
    quint64 m_previewGeneration = 0;
    quint64 m_drawnPreviewGeneration = 0;
    PreviewState m_previewState = PreviewState::noInsurer;
    QImage m_previewImage;
    qreal m_previewZoom = 1.0;
    QSizeF m_paneSize;
    QByteArray m_exportPdf;
};

} // namespace mivra
