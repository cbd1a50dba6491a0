// José's emergency invoice as the insurance roads meet it: the photo a phone takes of the printed
// invoice, what the doctor's AI tool answers when it reads it, and the desk it is dropped on.
#pragma once

#include "RoadHarness.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

namespace mivra::test {

// What the tool answers for the photo, in its stream as `claude` prints it: everything but the
// visit's category, which the doctor's match brings.
inline QByteArray readingOf(const QString &patient)
{
    const QByteArray answer = R"({"source_filename":"@NAME@","document_number":"F-2026-0311","insurer":"SeNaSa",)"
                              R"("patient_name":")" + patient.toUtf8() + R"(","member_id":"SN-7781-22",)"
                              R"("amount_claimed":3200,"amount_components":[3200],"service_date":"2026-03-11",)"
                              R"("raw_text":"FACTURA F-2026-0311\nSeNaSa"})";
    QByteArray quoted = ("```json\n" + answer + "\n```");
    quoted.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    return R"({"type":"system","subtype":"init","cwd":"/tmp","tools":["Read"],"permissionMode":"dontAsk"})" "\n"
           R"({"type":"result","subtype":"success","is_error":false,"result":")" + quoted + "\"}\n";
}

// The photo, written into `folder`; empty when it could not be written.
inline QString writeInvoicePhoto(const QString &folder)
{
    QImage photo(900, 1200, QImage::Format_RGB32);
    photo.fill(QColor(236, 232, 224));
    QPainter painter(&photo);
    painter.fillRect(QRect(90, 90, 720, 1020), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Noto Sans"), 28));
    painter.drawText(QRect(130, 140, 640, 80), QStringLiteral("FACTURA F-2026-0311"));
    painter.setFont(QFont(QStringLiteral("Noto Sans"), 18));
    painter.drawText(QRect(130, 260, 640, 400), Qt::TextWordWrap,
                     QStringLiteral("SeNaSa\nPaciente: José Ángel Rodríguez\nEmergencia 11/03/2026\nTotal RD$ 3,200.00"));
    painter.end();
    const QString path = folder + QStringLiteral("/Factura José.jpg");
    return photo.save(path, "JPEG", 90) ? path : QString();
}

// Opens the insurance desk and answers its drop area once the desk has loaded; null (the test has
// failed) when it never shows.
inline QQuickItem *openInsuranceDesk(Road &road)
{
    if (!road.clickText(Road::text("SidebarView", "Insurance")))
        return nullptr;
    QQuickItem *dropArea = road.waitForItem(QStringLiteral("claimsDropArea"));
    if (!dropArea || !road.waitUntil([&] { return road.item(QStringLiteral("deskLoading")) == nullptr; })) {
        ADD_FAILURE() << "the insurance desk never showed";
        return nullptr;
    }
    return dropArea;
}

} // namespace mivra::test
