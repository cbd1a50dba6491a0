/*
 * Builds the data and services the claim form tests run on, and hands out view models wired to
 * them. SetUp creates the repositories over one pool, saves a patient, then that patient's visit,
 * then a provider profile, and keeps the same objects in the protected members, so a test can
 * change them before it asks for a model. makeModel gives a model that has loaded nothing yet,
 * while openModel also loads the profile and restores a saved form. Since models and tests share
 * the repositories, a test can check a save by reading through those members.
 */
#pragma once

#include "ClaimForms/GenerateClaimViewModel.h"
#include "ClaimForms/StampRenderer.h"
#include "Files/FileStorageManager.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "Repositories/VisitRepositorySQLite.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPainter>
#include <QPainterPath>
#include <QBuffer>

namespace mivra::test {

// Waits for a model's future, running the event loop that delivers its continuations.
template <typename T>
T await(QFuture<T> future)
{
    // Blocking on the result here would stop this thread from delivering the events the future may
    // depend on, so the loop processes them in slices of up to 10 ms.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // QFuture<void> has no value to give back, so for it the function just returns once the wait
    // is over.
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// A small practice on a migrated database: one doctor's profile with signature and stamp, one
// patient with a consultation, and the real repositories and file store in a temporary folder.
class ClaimFormTest : public RepositoryTest
{
protected:
    std::shared_ptr<PatientRepositorySQLite> patients;
    std::shared_ptr<VisitRepositorySQLite> visits;
    std::shared_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    std::shared_ptr<ProviderProfileRepositorySQLite> profiles;
    std::shared_ptr<const FileStorageManager> files;
    Patient patient;
    Visit visit;
    ProviderProfile profile;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        patients = std::make_shared<PatientRepositorySQLite>(pool);
        visits = std::make_shared<VisitRepositorySQLite>(pool);
        invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(pool);
        profiles = std::make_shared<ProviderProfileRepositorySQLite>(pool);
        files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("store")), QByteArray(32, 'k'),
                                                     folder.filePath(QStringLiteral("private")));
        patient = makePatient(QStringLiteral("María Altagracia Peña Rosario"), at(1));
        patient.memberId = QStringLiteral("30012345");
        patient.identificationNumber = QStringLiteral("001-0123456-7");
        patient.birthDate = QDateTime(QDate(1984, 5, 20), QTime(0, 0));
        patient.sex = QStringLiteral("F");
        patient.phone = QStringLiteral("809-555-0110");
        patient.address = QStringLiteral("Calle Duarte 45, Gazcue");
        patient.city = QStringLiteral("Santo Domingo");
        // One default holds text and the other is empty, so tests can check that the form gets an
        // entry for policyNumber and none for plan.
        patient.insuranceDefaults = {{QStringLiteral("policyNumber"), QStringLiteral("POL-2231")},
                                     {QStringLiteral("plan"), QString()}};
        patients->save(patient, false);
        visit = makeVisit(patient.id, at(10), VisitType::consultation, Insurer::humano);
        visits->save(visit, false);

        profile.id = QUuid::createUuid();
        profile.doctorName = QStringLiteral("Dra. Carmen Féliz");
        profile.specialty = QStringLiteral("Ginecología");
        profile.identificationNumber = QStringLiteral("402-7654321-0");
        profile.taxRegistryId = QStringLiteral("1-30-12345-6");
        profile.healthProviderName = QStringLiteral("Centro Médico Las Palmas");
        profile.clinicPhone = QStringLiteral("809-555-0303");
        profile.signatureImageData = signaturePng();
        profile.stampImageData =
            StampRenderer::render({profile.doctorName, profile.specialty, QStringLiteral("Exq. 4512"), false, {}},
                                  QColor(20, 40, 140), StampStyle::bordered);
        // The codes are built from the insurer's text, so a test can tell which insurer a code
        // came from: humano gives PSS-HUMA and senasa gives PSS-SENA.
        for (const Insurer insurer : allCases<Insurer>()) {
            profile.acceptedInsurers.append(insurer);
            profile.insurerProviderCodes.insert(insurer, QStringLiteral("PSS-") + toText(insurer).left(4).toUpper());
        }
        // No other insurer gets a doctor code, which lets a test switch to one without a default
        // for that field.
        profile.insurerDoctorCodes.insert(Insurer::humano, QStringLiteral("MED-778"));
        profile.visitTypePrices.insert(VisitType::consultation, QStringLiteral("1,500.00"));
        profile.updatedAt = at(2);
        profiles->save(profile, false);
        // From here on the member is the profile as the repository returns it, so later edits and
        // comparisons start from the stored form.
        profile = *profiles->fetch();
    }

    static QByteArray signaturePng()
    {
        QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it must be cleared before drawing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 20, 60), 5));
        QPainterPath stroke(QPointF(20, 90));
        stroke.cubicTo(80, 10, 120, 110, 180, 40);
        stroke.cubicTo(220, 0, 260, 110, 380, 30);
        painter.drawPath(stroke);
        // The painter has to let go of the image before it is encoded.
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    // Returned by value, so a test can replace one repository before building its model. The clock
    // is fixed at at(12).
    GenerateClaimViewModel::Collaborators collaborators() const
    {
        return {profiles, invoices, patients, visits, files, [] { return at(12); }};
    }

    std::unique_ptr<GenerateClaimViewModel> makeModel(QList<Insurer> accepted = allCases<Insurer>())
    {
        return std::make_unique<GenerateClaimViewModel>(visit, patient, accepted, collaborators());
    }

    // A model opened as the screen opens it: constructed, profile loaded, saved form restored.
    std::unique_ptr<GenerateClaimViewModel> openModel()
    {
        auto model = makeModel();
        await(model->loadProfile());
        await(model->restoreSavedForm());
        return model;
    }
};

} // namespace mivra::test
