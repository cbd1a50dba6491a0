/*
 * Assembles a working attachment stack for tests, with the editor model and the attachment screens
 * running over SQLite repositories that share one practice's connection pool. Both consumers
 * receive the same wrapped attachment service, file store and event bus, so what a test does
 * through one can be seen through the other. A test usually writes a source file with the helpers,
 * drives the editor or screens, waits for the editor to become idle, and then looks at the
 * repositories, the launched paths or the wrapper's counter. Sample photos and PDFs are generated
 * in memory, so no binary test data has to be kept beside the tests.
 */
#pragma once

#include "Attachments/AttachmentScreens.h"
#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Clinical/PatientServiceDefault.h"
#include "Clinical/VisitServiceDefault.h"
#include "Files/AttachmentCompressor.h"
#include "Files/AttachmentServiceDefault.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/EventBus.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "PatientDetail/EditorViewModel.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"
#include "Waiting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mivra::test {

// The attachment service with a switch that makes deletions fail, and a hook that holds the
// making of decrypted copies.
class FailingDeletes : public AttachmentService
{
public:
    // Every call ends up in the wrapped service, so it must not be null.
    explicit FailingDeletes(std::shared_ptr<AttachmentService> real) : m_real(std::move(real)) {}
    // Checked only by the deletion of a single attachment; removing all attachments of a visit
    // goes through regardless. Atomic, so a test can flip it while another thread is deleting.
    std::atomic<bool> failDeletes{false};
    // Called on the copy's thread before each decrypted copy is made.
    std::function<void()> beforeCopy;
    // Counts only copies that succeeded, because it rises after the real service has returned.
    // Mutable because making a copy is a const operation, and atomic because the copying thread
    // writes it while the test reads it.
    mutable std::atomic<int> copiesMade{0};

    VisitAttachment addAttachment(const QUuid &visitId, const QString &file, bool internal, VisitAttachmentKind kind) override
    {
        return m_real->addAttachment(visitId, file, internal, kind);
    }
    void deleteAttachment(const QUuid &id) override
    {
        // Throws before the real service is reached, so a failed deletion leaves the row and the
        // stored file as they were.
        if (failDeletes)
            throw std::runtime_error("database is locked");
        m_real->deleteAttachment(id);
    }
    QList<VisitAttachment> attachmentsByVisitId(const QUuid &id) const override { return m_real->attachmentsByVisitId(id); }
    QList<VisitAttachment> attachmentsByPatientId(const QUuid &id) const override { return m_real->attachmentsByPatientId(id); }
    QString fileURL(const VisitAttachment &a) const override { return m_real->fileURL(a); }
    QByteArray decryptedData(const VisitAttachment &a) const override { return m_real->decryptedData(a); }
    FileStorageManager::DecryptedFile decryptedCopy(const VisitAttachment &a) const override
    {
        // A hook that blocks keeps the copy from starting, and one that throws prevents it and
        // leaves the count unchanged. The function object itself has no lock, so set it before any
        // copy can be under way.
        if (beforeCopy)
            beforeCopy();
        FileStorageManager::DecryptedFile copy = m_real->decryptedCopy(a);
        ++copiesMade;
        return copy;
    }
    void deleteAttachments(const QUuid &visitId) override { m_real->deleteAttachments(visitId); }

private:
    std::shared_ptr<AttachmentService> m_real;
};

// The fixture practice with a real sealed file store in a folder of its own, the editor model
// over it and the attachment screens' factory. Opened files go to a recorded launcher, and no
// program ever holds them, so a released copy goes at the next sweep.
struct AttachmentsFixture {
    // Members are destroyed in reverse order, so the practice and the temporary folder outlast the
    // fixture's repositories, store, editor and screens. Keep these two first when adding members.
    FixturePractice practice;
    QTemporaryDir folder;
    std::shared_ptr<FileStorageManager> files;
    std::shared_ptr<AttachmentRepositorySQLite> rows;
    std::shared_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    std::shared_ptr<FailingDeletes> service;
    EditorServices editorServices;
    std::unique_ptr<EditorViewModel> editor;
    AttachmentScreens::Services screenServices;
    QStringList launched;
    std::unique_ptr<AttachmentScreens> screens;

    AttachmentsFixture()
    {
        files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("data")), QByteArray(32, '\x2a'),
                                                     folder.filePath(QStringLiteral("run")));
        rows = std::make_shared<AttachmentRepositorySQLite>(practice.pool());
        invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(practice.pool());
        auto visits = std::make_shared<VisitRepositorySQLite>(practice.pool());
        auto patients = std::make_shared<PatientRepositorySQLite>(practice.pool());
        // The service works on the same row repository and file store that the fixture exposes, so
        // tests can check its effects directly. The compressor's folder is also the store's second
        // folder.
        service = std::make_shared<FailingDeletes>(std::make_shared<AttachmentServiceDefault>(
            rows, visits, files, AttachmentCompressor(nullptr, folder.filePath(QStringLiteral("run"))),
            AttachmentCompressionSettings::disabled()));
        editorServices.visits = visits;
        editorServices.patients = patients;
        editorServices.patientService = std::make_shared<PatientServiceDefault>(patients);
        editorServices.visitService = std::make_shared<VisitServiceDefault>(
            visits, std::make_shared<VisitRevisionRepositorySQLite>(practice.pool()), patients);
        editorServices.attachments = service;
        editorServices.recordings = std::make_shared<RecordingRepositorySQLite>(practice.pool());
        editorServices.timelines = std::make_shared<ClinicalTimelineServiceDefault>(
            std::make_shared<ClinicalTimelineRepositorySQLite>(practice.pool()));
        editorServices.files = files;
        EditorViewModel::Options options;
        // The time is read once, here, and captured by value, so the editor's clock stands still
        // for the whole test.
        options.clock = [now = practice.now()] { return now; };
        options.timerDrive = DueTimer::Drive::manual;
        editor = std::make_unique<EditorViewModel>(editorServices, EventBus::shared(), options);

        screenServices.attachments = service;
        screenServices.attachmentRows = rows;
        screenServices.invoices = invoices;
        screenServices.patients = patients;
        screenServices.extraction = std::make_shared<PendingOnlyInvoiceExtraction>();
        screenServices.files = files;
        screenServices.eventBus = &EventBus::shared();
        screenServices.clock = [now = practice.now()] { return now; };
        // Returning true reports a successful launch although nothing is started. The lambda
        // captures this, so the fixture must stay at the address where it was built and not be
        // moved.
        screenServices.launcher = [this](const QString &path) {
            launched.append(path);
            return true;
        };
        // The screens are handed the editor by reference, so the editor has to be built first and
        // is declared earlier to be destroyed later.
        screens = std::make_unique<AttachmentScreens>(screenServices, *editor);
    }

    // The oldest visit of María, which carries the fixture's photo row and linked invoice.
    const Visit &firstVisit() const
    {
        // The list runs from newest to oldest, so walking it backwards makes the first match the
        // oldest. The returned reference points into that list and lasts only as long as the list
        // is unchanged.
        for (auto visit = practice.visitsNewestFirst.crbegin(); visit != practice.visitsNewestFirst.crend(); ++visit) {
            if (visit->patientId == practice.maria.id)
                return *visit;
        }
        throw std::logic_error("no visit");
    }

    void settle()
    {
        // A fatal assertion leaves only this function. After a timeout the calling test carries on
        // unless it checks for a fatal failure itself.
        ASSERT_TRUE(waitUntil([this] { return !editor->isBusy(); }));
    }

    // A file of the doctor's outside the store.
    QString original(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(folder.filePath(QStringLiteral("desktop")));
        const QString path = folder.filePath(QStringLiteral("desktop/") + name);
        QFile file(path);
        // A short write counts as a failure too, so no test runs on a truncated file. An existing
        // file of the same name is replaced.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the fixture file");
        return path;
    }

    // A HEIC photo of the doctor's outside the store; nothing when this machine's libheif cannot
    // write one.
    std::optional<QString> heicOriginal(const QString &name)
    {
        if (!heif_have_encoder_for_format(heif_compression_HEVC))
            return std::nullopt;
        heif_image *image = nullptr;
        heif_image_create(320, 240, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, 320, 240, 8);
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Rows may be padded, so each one starts at y * stride while only its 320 * 3 = 960 pixel
        // bytes are filled. The grey level runs from 40 in row 0 to 40 + 119 = 159 in row 239,
        // which stays within a byte.
        for (int y = 0; y < 240; ++y)
            std::fill(plane + y * stride, plane + y * stride + 320 * 3, uint8_t(40 + y / 2));
        heif_context *context = heif_context_alloc();
        heif_encoder *encoder = nullptr;
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
        heif_context_encode_image(context, image, encoder, nullptr, nullptr);
        QDir().mkpath(folder.filePath(QStringLiteral("desktop")));
        const QString path = folder.filePath(QStringLiteral("desktop/") + name);
        // The outcome is kept in a flag so that the encoder, image and context are released before
        // a failure is thrown.
        const bool written = heif_context_write_to_file(context, QFile::encodeName(path).constData()).code
            == heif_error_Ok;
        heif_encoder_release(encoder);
        heif_image_release(image);
        heif_context_free(context);
        if (!written)
            throw std::runtime_error("cannot write the fixture HEIC file");
        return path;
    }
};

// A photo of the given size with a gradient, encoded as `format`.
inline QByteArray photoBytes(QSize size, const char *format, int quality = 85)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(40, 120, 200));
    gradient.setColorAt(1, QColor(230, 200, 90));
    // The fill covers the whole image, which matters because a new QImage starts with
    // uninitialised pixels.
    painter.fillRect(image.rect(), gradient);
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A one-page letter PDF with a heading.
inline QByteArray pdfBytes(const QString &heading = QStringLiteral("Informe"))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Set before the painter starts, so that the first page already has this size and the
    // positions below are computed from it.
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    // Drawing text needs a running QGuiApplication. Where the font is not installed Qt substitutes
    // another, so the exact look of the heading can differ between machines.
    painter.setFont(QFont(QStringLiteral("Noto Sans"), 40));
    painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter, heading);
    // The red block spans from one eighth to seven eighths of the width and covers the middle
    // third of the height, clear of the heading in the top quarter.
    painter.fillRect(QRect(writer.width() / 8, writer.height() / 3, writer.width() * 3 / 4, writer.height() / 3),
                     QColor(200, 40, 40));
    // Ending the painter writes the rest of the PDF into the buffer; bytes returned before that
    // would be an incomplete document.
    painter.end();
    return bytes;
}

} // namespace mivra::test
