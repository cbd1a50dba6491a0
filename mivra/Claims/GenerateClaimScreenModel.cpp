#include "Claims/GenerateClaimScreenModel.h"

#include "Async/BackgroundCall.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "Infrastructure/AmountParser.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/LogCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace mivra {

using Key = ClaimFieldKey;

namespace {

std::optional<Key> keyFrom(const QString &text)
{
    return fromText<Key>(text);
}

QString inputKindText(ClaimFieldCatalog::InputKind kind)
{
    switch (kind) {
    case ClaimFieldCatalog::InputKind::multiline:
        return QStringLiteral("multiline");
    case ClaimFieldCatalog::InputKind::date:
        return QStringLiteral("date");
    case ClaimFieldCatalog::InputKind::toggle:
        return QStringLiteral("toggle");
    case ClaimFieldCatalog::InputKind::text:
    case ClaimFieldCatalog::InputKind::amount:
    case ClaimFieldCatalog::InputKind::picker:
        break;
    }
    return QStringLiteral("text");
}

// The plain text of a file URL or path the file dialog gave.
QString localPath(const QString &fileUrl)
{
    const QUrl url(fileUrl);
    return url.isLocalFile() ? url.toLocalFile() : fileUrl;
}

} // namespace

GenerateClaimScreenModel::GenerateClaimScreenModel(std::unique_ptr<GenerateClaimViewModel> claim, Printer printer,
                                                   QObject *parent)
    : QObject(parent)
    , m_claim(std::move(claim))
    , m_printer(std::move(printer))
    , m_previewRenderer(&InsurerFormRenderer::preview)
    , m_sheetSize(sheetSize(std::nullopt))
{
    GenerateClaimViewModel *vm = m_claim.get();
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(previewDelayMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &GenerateClaimScreenModel::renderPreview);

    // Every value the form prints can change the preview: each notifying property of the claim,
    // and the values that have no property of their own.
    const QMetaMethod schedule = metaObject()->method(metaObject()->indexOfSlot("schedulePreview()"));
    const QMetaObject *claimMeta = vm->metaObject();
    for (int i = claimMeta->propertyOffset(); i < claimMeta->propertyCount(); ++i) {
        const QMetaProperty property = claimMeta->property(i);
        if (property.hasNotifySignal())
            connect(vm, property.notifySignal(), this, schedule);
    }
    connect(vm, &GenerateClaimViewModel::insurerChanged, this, &GenerateClaimScreenModel::schedulePreview);
    connect(vm, &GenerateClaimViewModel::fieldValuesChanged, this, &GenerateClaimScreenModel::schedulePreview);
    connect(vm, &GenerateClaimViewModel::lineItemsChanged, this, &GenerateClaimScreenModel::schedulePreview);
    connect(vm, &GenerateClaimViewModel::profileChanged, this, &GenerateClaimScreenModel::schedulePreview);
    connect(vm, &GenerateClaimViewModel::visitTypeChanged, this, &GenerateClaimScreenModel::schedulePreview);

    // A new insurer, chosen here or restored by the load: the claim takes its codes and defaults,
    // and the preview page may change its size.
    connect(vm, &GenerateClaimViewModel::insurerChanged, this, [this] {
        m_claim->insurerDidChange(m_claim->insurer());
        Q_EMIT insurerChanged();
        Q_EMIT actionStateChanged();
        Q_EMIT exportFileNameChanged();
        refit();
    });
    connect(vm, &GenerateClaimViewModel::acceptedInsurersChanged, this, &GenerateClaimScreenModel::acceptedInsurersChanged);
    connect(vm, &GenerateClaimViewModel::fieldValuesChanged, this, &GenerateClaimScreenModel::fieldValuesChanged);
    connect(vm, &GenerateClaimViewModel::lineItemsChanged, this, &GenerateClaimScreenModel::lineItemsChanged);
    connect(vm, &GenerateClaimViewModel::lineItemsChanged, this, &GenerateClaimScreenModel::actionStateChanged);
    connect(vm, &GenerateClaimViewModel::birthDateChanged, this, &GenerateClaimScreenModel::birthDateChanged);
    connect(vm, &GenerateClaimViewModel::hasBirthDateChanged, this, &GenerateClaimScreenModel::birthDateChanged);
    connect(vm, &GenerateClaimViewModel::serviceDateChanged, this, &GenerateClaimScreenModel::birthDateChanged);
    connect(vm, &GenerateClaimViewModel::patientNameChanged, this, &GenerateClaimScreenModel::exportFileNameChanged);
    connect(vm, &GenerateClaimViewModel::savingChanged, this, &GenerateClaimScreenModel::actionStateChanged);
    connect(vm, &GenerateClaimViewModel::savedInvoiceIdChanged, this, &GenerateClaimScreenModel::actionStateChanged);
    connect(vm, &GenerateClaimViewModel::visitDeletedChanged, this, &GenerateClaimScreenModel::actionStateChanged);
    connect(vm, &GenerateClaimViewModel::errorMessageChanged, this, &GenerateClaimScreenModel::errorMessageChanged);
    connect(vm, &GenerateClaimViewModel::profileLoadedChanged, this, &GenerateClaimScreenModel::defaultsPromptChanged);
    connect(vm, &GenerateClaimViewModel::restoredDraftChanged, this, &GenerateClaimScreenModel::draftNoticeChanged);
    if (!m_claim->insurer())
        m_previewState = PreviewState::noInsurer;
    else
        m_previewState = m_claim->formTemplate() ? PreviewState::rendering : PreviewState::noTemplate;
}

GenerateClaimScreenModel::~GenerateClaimScreenModel()
{
    // Gone without Close: the window closed, or the application quit or was ended by the session.
    if (!m_closedByDoctor)
        m_claim->keepDraft();
}

QObject *GenerateClaimScreenModel::claimObject() const
{
    QQmlEngine::setObjectOwnership(m_claim.get(), QQmlEngine::CppOwnership);
    return m_claim.get();
}

void GenerateClaimScreenModel::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    // The saved form is laid over the profile's values, so it waits for them.
    deliverOnOwnerThread<void>(this, m_claim->loadProfile(), [this](QFuture<void>, QPromise<void> &promise) {
        // Corrections kept when the form last went without being saved come over the saved form.
        deliverOnOwnerThread<void>(this, m_claim->restoreSavedForm(), [this](QFuture<void>, QPromise<void> &restored) {
            m_claim->settleForm();
            m_claim->restoreDraft();
            restored.finish();
        });
        promise.finish();
    });
    m_claim->observeAcceptedInsurers();
    m_claim->observeVisit();
    schedulePreview();
}

// ---- insurer ----

QString GenerateClaimScreenModel::insurerKey() const
{
    return m_claim->insurer() ? toText(*m_claim->insurer()) : QString();
}

QString GenerateClaimScreenModel::insurerName() const
{
    return m_claim->insurer() ? displayName(*m_claim->insurer()) : QString();
}

bool GenerateClaimScreenModel::hasInsurer() const
{
    return m_claim->insurer().has_value();
}

QVariantList GenerateClaimScreenModel::acceptedInsurers() const
{
    QVariantList list;
    for (const Insurer insurer : m_claim->acceptedInsurers())
        list.append(QVariantMap{{QStringLiteral("key"), toText(insurer)}, {QStringLiteral("name"), displayName(insurer)}});
    return list;
}

void GenerateClaimScreenModel::chooseInsurer(const QString &key)
{
    if (key.isEmpty()) {
        m_claim->setInsurer(std::nullopt);
        return;
    }
    if (const std::optional<Insurer> insurer = fromText<Insurer>(key))
        m_claim->setInsurer(insurer);
}

void GenerateClaimScreenModel::addInsurer()
{
    // The settings open in the main window, under this modal sheet: it steps aside until they are
    // left, so the doctor can reach them and lose none of the claim's edits.
    if (!m_parked) {
        m_parked = true;
        Q_EMIT parkedChanged();
    }
    Q_EMIT addInsurerRequested();
}

void GenerateClaimScreenModel::resume()
{
    if (!m_parked)
        return;
    m_parked = false;
    Q_EMIT parkedChanged();
}

// ---- editor ----

QVariantMap GenerateClaimScreenModel::fieldsOnForm() const
{
    QVariantMap map;
    for (const Key key : allCases<Key>())
        map.insert(toText(key), m_claim->isFieldOnForm(key));
    return map;
}

QString GenerateClaimScreenModel::nameRows() const
{
    if (m_claim->isFieldOnForm(Key::patientFirstName) || m_claim->isFieldOnForm(Key::patientLastName))
        return QStringLiteral("split");
    if (m_claim->isFieldOnForm(Key::patientName))
        return QStringLiteral("single");
    return QStringLiteral("none");
}

bool GenerateClaimScreenModel::showsContactSection() const
{
    return std::ranges::any_of(QList<Key>{Key::phone, Key::mobile, Key::email, Key::address, Key::neighborhood, Key::city},
                               [this](Key key) { return m_claim->isFieldOnForm(key); });
}

QVariantMap GenerateClaimScreenModel::fieldRow(const ClaimFieldCatalog::EditorField &field) const
{
    QVariantMap row{{QStringLiteral("key"), toText(field.key)},
                    {QStringLiteral("label"), field.spec.label},
                    {QStringLiteral("requiresHospitalized"), field.requiresHospitalized}};
    if (field.options) {
        QVariantList options{QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), QStringLiteral("—")}}};
        for (const ClaimFieldCatalog::Option &option : *field.options)
            options.append(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
        row.insert(QStringLiteral("options"), options);
        // A few choices side by side; more in a pop-up menu.
        row.insert(QStringLiteral("control"), field.options->size() > 3 ? QStringLiteral("menu") : QStringLiteral("segmented"));
    } else {
        row.insert(QStringLiteral("control"), inputKindText(field.spec.kind));
    }
    return row;
}

QVariantList GenerateClaimScreenModel::upperSections() const
{
    QVariantList list;
    for (const ClaimFieldCatalog::EditorSection &section : m_claim->editorSections()) {
        if (section.kind == ClaimFieldCatalog::SectionKind::amounts || section.kind == ClaimFieldCatalog::SectionKind::provider)
            continue;
        QVariantList fields;
        for (const ClaimFieldCatalog::EditorField &field : section.fields)
            fields.append(fieldRow(field));
        list.append(QVariantMap{{QStringLiteral("kind"), toText(section.kind)},
                                {QStringLiteral("title"), ClaimFieldCatalog::title(section.kind)},
                                {QStringLiteral("fields"), fields}});
    }
    return list;
}

QVariantList GenerateClaimScreenModel::providerFields() const
{
    QVariantList fields;
    for (const ClaimFieldCatalog::EditorSection &section : m_claim->editorSections()) {
        if (section.kind == ClaimFieldCatalog::SectionKind::provider) {
            for (const ClaimFieldCatalog::EditorField &field : section.fields)
                fields.append(fieldRow(field));
        }
    }
    return fields;
}

QVariantList GenerateClaimScreenModel::amountFields() const
{
    QVariantList fields;
    for (const ClaimFieldCatalog::EditorSection &section : m_claim->editorSections()) {
        if (section.kind == ClaimFieldCatalog::SectionKind::amounts) {
            for (const ClaimFieldCatalog::EditorField &field : section.fields)
                fields.append(fieldRow(field));
        }
    }
    return fields;
}

QVariantMap GenerateClaimScreenModel::fieldValues() const
{
    QVariantMap map;
    const QHash<Key, QString> &values = m_claim->fieldValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(toText(it.key()), it.value());
    return map;
}

bool GenerateClaimScreenModel::showsHospitalizationFields() const
{
    return m_claim->showsHospitalizationFields();
}

QVariant GenerateClaimScreenModel::birthDateValue() const
{
    return m_claim->hasBirthDate() ? QVariant(m_claim->birthDate()) : QVariant();
}

QString GenerateClaimScreenModel::ageText() const
{
    const QString age = m_claim->ageText();
    return age.isEmpty() ? QStringLiteral("—") : age;
}

qreal GenerateClaimScreenModel::editorMaximumWidth() const
{
    return editorMaximumWidth(columnsWidth());
}

void GenerateClaimScreenModel::setFieldValue(const QString &key, const QString &text)
{
    if (const std::optional<Key> found = keyFrom(key))
        m_claim->setFieldValue(text, *found);
}

void GenerateClaimScreenModel::setToggle(const QString &key, bool on)
{
    if (const std::optional<Key> found = keyFrom(key))
        m_claim->setBoolValue(on, *found);
}

QVariant GenerateClaimScreenModel::dateValue(const QString &key) const
{
    const std::optional<Key> found = keyFrom(key);
    if (!found)
        return {};
    const std::optional<QDateTime> date = m_claim->dateValue(*found);
    return date ? QVariant(*date) : QVariant();
}

void GenerateClaimScreenModel::setDate(const QString &key, const QDateTime &date)
{
    if (const std::optional<Key> found = keyFrom(key); found && date.isValid())
        m_claim->setDateValue(date, *found);
}

void GenerateClaimScreenModel::setBirthDate(const QDateTime &date)
{
    if (!date.isValid())
        return;
    const QDateTime before = m_claim->birthDate();
    m_claim->setBirthDate(date);
    // A date the claim refused (after today) leaves the birth date unset as it was.
    if (m_claim->birthDate() != before || m_claim->birthDate() == date)
        m_claim->setHasBirthDate(true);
}

void GenerateClaimScreenModel::setServiceDate(const QDateTime &date)
{
    if (date.isValid())
        m_claim->setServiceDate(date);
}

void GenerateClaimScreenModel::setFirstNames(const QString &text)
{
    m_claim->updatePatientName(text, std::nullopt);
}

void GenerateClaimScreenModel::setLastNames(const QString &text)
{
    m_claim->updatePatientName(std::nullopt, text);
}

void GenerateClaimScreenModel::setName(const QString &text)
{
    m_claim->updatePatientName(text);
}

// ---- line items ----

bool GenerateClaimScreenModel::showsAmountSection() const
{
    return m_claim->showsLineItemSection();
}

QVariantList GenerateClaimScreenModel::lineItemColumns() const
{
    QVariantList list;
    for (const ClaimFieldCatalog::TableColumn &column : m_claim->lineItemColumns()) {
        list.append(QVariantMap{{QStringLiteral("key"), toText(column.key)},
                                {QStringLiteral("label"), column.label},
                                {QStringLiteral("isNumeric"), column.isNumeric},
                                {QStringLiteral("width"), columnWidth(column)},
                                {QStringLiteral("editable"), ClaimFieldCatalog::isLineItemColumn(column.key)}});
    }
    return list;
}

int GenerateClaimScreenModel::lineItemRowLimit() const
{
    return int(m_claim->lineItemRowLimit());
}

qreal GenerateClaimScreenModel::columnsWidth() const
{
    return columnsWidth(m_claim->lineItemColumns());
}

QVariantList GenerateClaimScreenModel::lineItemRows() const
{
    QVariantList rows;
    const QList<ClaimLineItem> &items = m_claim->lineItems();
    const int limit = lineItemRowLimit();
    for (int row = 0; row < limit; ++row) {
        QVariantMap cells;
        if (row < items.size()) {
            for (const Key key : allCases<Key>()) {
                if (const std::optional<QString> text = ClaimFieldCatalog::lineItemText(items.at(row), key))
                    cells.insert(toText(key), *text);
            }
        }
        rows.append(cells);
    }
    return rows;
}

void GenerateClaimScreenModel::setCell(int row, const QString &key, const QString &text)
{
    const std::optional<Key> found = keyFrom(key);
    if (row < 0 || !found || !ClaimFieldCatalog::isLineItemColumn(*found))
        return;
    QList<ClaimLineItem> items = m_claim->lineItems();
    if (row < items.size() && ClaimFieldCatalog::lineItemText(items.at(row), *found) == text)
        return;
    while (items.size() <= row) {
        ClaimLineItem item;
        item.id = QUuid::createUuid();
        items.append(item);
    }
    *ClaimFieldCatalog::lineItemField(items[row], *found) = text;
    m_claim->setLineItems(items);
}

bool GenerateClaimScreenModel::showsTotal() const
{
    return m_claim->lineItems().size() >= 2;
}

QString GenerateClaimScreenModel::totalText() const
{
    const std::optional<double> total = m_claim->lineItemsTotal();
    return total ? GenerateClaimViewModel::formatAmount(*total) : QString();
}

QString GenerateClaimScreenModel::amountCheck() const
{
    for (const ClaimLineItem &item : m_claim->lineItems()) {
        const AmountParser::Result parsed = GenerateClaimViewModel::parseAmount(item.claimedAmount);
        if (!parsed.isAmount() && parsed.refusal != AmountParser::Refusal::empty)
            return AmountParser::refusalMessage(parsed.refusal);
    }
    // With two or more items the Total row says it already.
    const std::optional<double> total = m_claim->lineItemsTotal();
    if (!total || showsTotal())
        return {};
    //: Claim form: the claimed amount as it will be saved, under the amount the doctor typed
    return tr("Claimed: %1").arg(AppCurrency::format(*total, 2));
}

bool GenerateClaimScreenModel::amountRefused() const
{
    return std::ranges::any_of(m_claim->lineItems(), [](const ClaimLineItem &item) {
        const AmountParser::Result parsed = GenerateClaimViewModel::parseAmount(item.claimedAmount);
        return !parsed.isAmount() && parsed.refusal != AmountParser::Refusal::empty;
    });
}

// ---- geometry ----

namespace {

constexpr qreal lineItemHeaderPadding = 8;
constexpr qreal lineItemHeaderMinimumHeight = 26;

QFont lineItemHeaderFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The height of `label` wrapped between words within a column `width` wide.
qreal wrappedHeaderHeight(const QFontMetricsF &metrics, const QString &label, qreal width)
{
    return metrics.boundingRect(QRectF(0, 0, width - 2 * lineItemHeaderPadding, 1e6), Qt::TextWordWrap, label).height();
}

} // namespace

qreal GenerateClaimScreenModel::columnWidth(const ClaimFieldCatalog::TableColumn &column)
{
    const qreal base = column.key == Key::description ? 200 : column.key == Key::quantity ? 60 : 90;
    if (column.label.isEmpty())
        return base;
    const QFontMetricsF metrics(lineItemHeaderFont());
    qreal longestWord = 0;
    for (const QString &word : column.label.split(u' ', Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    // Every word whole (a pixel beyond the rounding up, as text is laid out at fractional
    // positions), and at most two lines: a header of three lines in a narrow column reads badly.
    qreal width = std::max(base, std::ceil(longestWord) + 1 + 2 * lineItemHeaderPadding);
    const qreal whole = std::ceil(metrics.horizontalAdvance(column.label)) + 1 + 2 * lineItemHeaderPadding;
    while (width < whole && wrappedHeaderHeight(metrics, column.label, width) > 2 * metrics.lineSpacing() + 0.5)
        width += 4;
    return width;
}

qreal GenerateClaimScreenModel::columnsWidth(const QList<ClaimFieldCatalog::TableColumn> &columns)
{
    qreal width = 0;
    for (const ClaimFieldCatalog::TableColumn &column : columns)
        width += columnWidth(column);
    return width;
}

qreal GenerateClaimScreenModel::headerHeight(const QList<ClaimFieldCatalog::TableColumn> &columns)
{
    const QFontMetricsF metrics(lineItemHeaderFont());
    qreal height = lineItemHeaderMinimumHeight;
    for (const ClaimFieldCatalog::TableColumn &column : columns)
        height = std::max(height, std::ceil(wrappedHeaderHeight(metrics, column.label, columnWidth(column))) + 10);
    return height;
}

qreal GenerateClaimScreenModel::lineItemHeaderHeight() const
{
    return headerHeight(m_claim->lineItemColumns());
}

qreal GenerateClaimScreenModel::editorMaximumWidth(qreal columnsWidth)
{
    return std::max(columnsWidth + 60, 720.0);
}

QSizeF GenerateClaimScreenModel::sheetSize(const std::optional<QSizeF> &windowSize)
{
    if (!windowSize || windowSize->isEmpty())
        return {0.92 * 1280, 0.92 * 860};
    return {std::max(0.92 * windowSize->width(), 880.0), std::max(0.92 * windowSize->height(), 600.0)};
}

void GenerateClaimScreenModel::setWindowSize(const QSizeF &size)
{
    const QSizeF next = sheetSize(size);
    if (next == m_sheetSize)
        return;
    m_sheetSize = next;
    Q_EMIT sheetSizeChanged();
}

qreal GenerateClaimScreenModel::fittedZoom(const QSizeF &page, const QSizeF &pane, qreal current)
{
    if (page.width() <= 0 || page.height() <= 0)
        return current;
    const qreal width = std::max(pane.width() - 2 * pageMargin, 1.0);
    const qreal height = std::max(pane.height() - 2 * pageMargin, 1.0);
    return std::clamp(std::min(width / page.width(), height / page.height()), minZoom, maxZoom);
}

QString GenerateClaimScreenModel::zoomPercent(qreal zoom)
{
    // The integer part, with room for the binary fraction of values such as 0.29.
    return QString::number(qint64(std::floor(zoom * 100 + 1e-9))) + u'%';
}

// ---- preview ----

qreal GenerateClaimScreenModel::pageWidth() const
{
    return pageSize().width();
}

qreal GenerateClaimScreenModel::pageHeight() const
{
    return pageSize().height();
}

QSizeF GenerateClaimScreenModel::pageSize() const
{
    if (const std::optional<InsurerFormTemplate> form = m_claim->formTemplate())
        return {form->pageWidth, form->pageHeight};
    return genericPageSize;
}

QString GenerateClaimScreenModel::previewStatus() const
{
    return QString::fromLatin1(QMetaEnum::fromType<PreviewState>().valueToKey(int(m_previewState)));
}

void GenerateClaimScreenModel::setPreviewZoom(qreal zoom)
{
    const qreal next = std::clamp(zoom, minZoom, maxZoom);
    if (std::abs(next - m_previewZoom) <= 0.001)
        return;
    m_previewZoom = next;
    Q_EMIT previewZoomChanged();
}

QString GenerateClaimScreenModel::zoomPercentText() const
{
    return zoomPercent(m_previewZoom);
}

void GenerateClaimScreenModel::zoomIn()
{
    setPreviewZoom(std::min(m_previewZoom + zoomStep, maxZoom));
}

void GenerateClaimScreenModel::zoomOut()
{
    setPreviewZoom(std::max(m_previewZoom - zoomStep, minZoom));
}

void GenerateClaimScreenModel::fitPreviewZoom(qreal paneWidth, qreal paneHeight)
{
    m_paneSize = QSizeF(paneWidth, paneHeight);
    refit();
}

void GenerateClaimScreenModel::refit()
{
    if (m_paneSize.isEmpty())
        return;
    setPreviewZoom(fittedZoom(pageSize(), m_paneSize, m_previewZoom));
}

void GenerateClaimScreenModel::schedulePreview()
{
    if (!m_appeared)
        return;
    const size_t fingerprint = m_claim->previewFingerprint();
    if (m_previewFingerprint == fingerprint)
        return;
    m_previewFingerprint = fingerprint;
    // Whatever is drawing now shows values that are already gone.
    ++m_previewGeneration;
    if (!m_claim->insurer())
        setPreview(PreviewState::noInsurer, {});
    else if (!m_claim->formTemplate())
        setPreview(PreviewState::noTemplate, {});
    else if (m_previewState != PreviewState::shown)
        setPreview(PreviewState::rendering, {});
    m_previewTimer.start();
}

void GenerateClaimScreenModel::renderPreview()
{
    const std::optional<InsurerFormRenderer::PreviewRequest> request = m_claim->previewRequest(2.0);
    if (!request) {
        m_drawnPreviewGeneration = m_previewGeneration;
        if (!m_claim->insurer())
            setPreview(PreviewState::noInsurer, {});
        else if (!m_claim->formTemplate())
            setPreview(PreviewState::noTemplate, {});
        else
            setPreview(PreviewState::failed, {});
        return;
    }
    const quint64 generation = m_previewGeneration;
    runInBackground(
        this, [request = *request, renderer = m_previewRenderer] { return renderer(request); },
        [this, generation](const std::optional<QByteArray> &png) {
            if (generation != m_previewGeneration)
                return; // newer values are on their way
            m_drawnPreviewGeneration = generation;
            QImage image;
            if (png)
                image.loadFromData(*png, "PNG");
            if (image.isNull()) {
                qCWarning(lcAppError) << "The claim form preview could not be drawn";
                setPreview(PreviewState::failed, {});
                return;
            }
            setPreview(PreviewState::shown, image);
        });
}

void GenerateClaimScreenModel::setPreview(PreviewState state, const QImage &image)
{
    if (state == m_previewState && image.cacheKey() == m_previewImage.cacheKey())
        return;
    m_previewState = state;
    m_previewImage = image;
    Q_EMIT previewChanged();
}

// ---- toolbar ----

bool GenerateClaimScreenModel::canAct() const
{
    return hasInsurer() && !m_busy && !m_claim->saving() && !amountRefused() && !m_claim->visitDeleted();
}

QString GenerateClaimScreenModel::actionBlockedReason() const
{
    if (m_claim->visitDeleted())
        //: Claim form toolbar: the visit was deleted in another window or on another computer while the form was open
        return tr("This visit was deleted elsewhere. Nothing more is saved from this form; copy what you need.");
    if (!amountRefused())
        return {};
    //: Claim form toolbar: why Print, Export and Save are off; %1 says what is wrong with the amount
    return tr("Correct the claimed amount to save: %1").arg(amountCheck());
}

bool GenerateClaimScreenModel::showsSaved() const
{
    return m_claim->savedInvoiceId().has_value() && !m_claim->saving() && !m_busy;
}

QString GenerateClaimScreenModel::exportFileName() const
{
    return m_claim->suggestedFileName();
}

void GenerateClaimScreenModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT actionStateChanged();
}

void GenerateClaimScreenModel::print()
{
    run(Action::print);
}

void GenerateClaimScreenModel::exportPdf()
{
    run(Action::exportFile);
}

void GenerateClaimScreenModel::saveClaim()
{
    run(Action::save);
}

void GenerateClaimScreenModel::close()
{
    // Close keeps nothing: the doctor left the corrections.
    m_closedByDoctor = true;
    m_claim->discardDraft();
    Q_EMIT closeRequested();
}

QString GenerateClaimScreenModel::draftNotice() const
{
    if (!m_claim->restoredDraft())
        return {};
    //: Claim form: shown when corrections typed but not saved before the form or Mivra closed are back in the form
    return tr("Your unsaved changes from last time are back. Save the claim to keep them; Close discards them.");
}

// Draws the claim PDF, saves the claim with it, then prints, exports or finishes. The buttons go
// off at the press, so a second press cannot draw and save the claim again.
void GenerateClaimScreenModel::run(Action action)
{
    // A refused amount would be saved as typed beside a total that leaves it out.
    if (!canAct())
        return;
    setBusy(true);
    const std::optional<InsurerFormRenderer::PreviewRequest> request = m_claim->previewRequest(1);
    //: Claim form: the claim's PDF could not be drawn for printing, exporting or saving
    const QString renderFailed = tr("Could not render the claim PDF.");
    if (!request) {
        m_claim->setErrorMessage(renderFailed);
        setBusy(false);
        Q_EMIT actionFinished();
        return;
    }
    // Drawn and saved in one background task, which a quit waits for: a claim saved just
    // before quitting is stored whole, with its PDF.
    const auto draw = [request = *request] { return GenerateClaimViewModel::renderPDF(request, false); };
    deliverOnOwnerThread<void>(this, m_claim->drawAndSave(draw, renderFailed),
                               [this, action](QFuture<std::optional<QByteArray>> saved, QPromise<void> &promise) {
                                   const bool isSaved = saved.resultCount() > 0 && saved.result();
                                   if (isSaved && action == Action::print && m_printer) {
                                       printSaved(*saved.result());
                                   } else {
                                       setBusy(false);
                                       if (isSaved)
                                           finish(action, *saved.result());
                                       Q_EMIT actionFinished();
                                   }
                                   promise.finish();
                               });
}

void GenerateClaimScreenModel::finish(Action action, const QByteArray &pdf)
{
    switch (action) {
    case Action::print:
        break; // printSaved
    case Action::exportFile:
        m_exportPdf = pdf;
        // The actions stay off while the doctor chooses where the PDF goes, as behind a modal
        // dialog: the chooser may be the desktop's window, which holds nothing of the form.
        setBusy(true);
        Q_EMIT exportRequested(exportFileName());
        break;
    case Action::save:
        if (m_claim->changedFields().isEmpty()) {
            Q_EMIT closeRequested();
        } else {
            m_showingDefaultsPrompt = true;
            Q_EMIT defaultsPromptChanged();
        }
        break;
    }
}

// The print dialog is the desktop's, shown by a process of its own: the actions stay off until
// the doctor has answered it, as behind a modal dialog. A screen closed meanwhile lets the print
// go on without it.
void GenerateClaimScreenModel::printSaved(const QByteArray &pdf)
{
    m_printer(InsurerFormRenderer::letterSizedPDF(pdf), m_claim->safeFileName(), [screen = QPointer(this)](PrintOutcome outcome) {
        if (screen)
            screen->printEnded(outcome);
    });
}

void GenerateClaimScreenModel::printEnded(PrintOutcome outcome)
{
    if (outcome == PrintOutcome::failed) {
        //: Claim form: printing the saved claim failed
        m_claim->setErrorMessage(tr("The claim was saved but could not be printed."));
    } else if (outcome == PrintOutcome::busy) {
        //: Claim form: Print pressed while the print dialog of another claim is still open
        m_claim->setErrorMessage(tr("The claim was saved, but another claim is still being printed. Finish that "
                                    "print, then print this claim again."));
    }
    setBusy(false);
    Q_EMIT actionFinished();
}

QUrl GenerateClaimScreenModel::exportFileUrl() const
{
    // A name typed into the form must not become a folder or a broken address.
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\\x00-\x1f\x7f])"));
    QString name = exportFileName();
    name.replace(unsafe, QStringLiteral("-"));
    return QUrl::fromLocalFile(QDir::home().filePath(name.trimmed() + QStringLiteral(".pdf")));
}

void GenerateClaimScreenModel::cancelExport()
{
    setBusy(false);
    Q_EMIT actionFinished();
}

void GenerateClaimScreenModel::writeExport(const QString &fileUrl)
{
    QString path = localPath(fileUrl);
    if (path.isEmpty() || m_exportPdf.isEmpty()) {
        qCWarning(lcAppError) << "An export was chosen with no file or no saved claim";
        //: Claim form: the exported PDF could not be written where the doctor chose
        m_claim->setErrorMessage(tr("The claim PDF could not be written to that file. Choose another folder "
                                    "and try again."));
        setBusy(false);
        Q_EMIT actionFinished();
        return;
    }
    // A name typed without the suffix is still the claim's PDF (a desktop's chooser adds none).
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    runInBackground(
        this,
        [path, pdf = m_exportPdf] {
            QSaveFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
        },
        [this](bool written) {
            if (!written) {
                qCWarning(lcAppError) << "The exported claim could not be written";
                //: Claim form: the exported PDF could not be written where the doctor chose
                m_claim->setErrorMessage(tr("The claim PDF could not be written to that file. Choose another folder "
                                            "and try again."));
            }
            setBusy(false);
            Q_EMIT actionFinished();
        });
}

// ---- defaults prompt ----

QString GenerateClaimScreenModel::defaultsMessage() const
{
    //: Claim form defaults prompt: the labels of the changed values, joined by commas
    return tr("Changed: %1").arg(m_claim->changedFields().join(QStringLiteral(", ")));
}

bool GenerateClaimScreenModel::canSaveAsDefaults() const
{
    return m_claim->canSaveAsDefaults();
}

void GenerateClaimScreenModel::saveAsDefaults()
{
    if (!m_showingDefaultsPrompt)
        return;
    m_showingDefaultsPrompt = false;
    Q_EMIT defaultsPromptChanged();
    setBusy(true);
    // A failed write keeps the screen open with its error: the doctor must know the defaults
    // were not kept. The claim itself is saved either way.
    deliverOnOwnerThread<void>(this, m_claim->saveAsDefaults(), [this](QFuture<bool> kept, QPromise<void> &promise) {
        setBusy(false);
        if (kept.resultCount() > 0 && kept.result())
            Q_EMIT closeRequested();
        Q_EMIT actionFinished();
        promise.finish();
    });
}

void GenerateClaimScreenModel::justThisClaim()
{
    dismissDefaultsPrompt();
    Q_EMIT closeRequested();
}

void GenerateClaimScreenModel::dismissDefaultsPrompt()
{
    if (!m_showingDefaultsPrompt)
        return;
    m_showingDefaultsPrompt = false;
    Q_EMIT defaultsPromptChanged();
}

QString GenerateClaimScreenModel::errorMessage() const
{
    return m_claim->errorMessageText();
}

void GenerateClaimScreenModel::clearError()
{
    m_claim->setErrorMessage(std::nullopt);
}

} // namespace mivra
