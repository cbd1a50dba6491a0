/*
 * Runs pdftotext over PDF bytes and returns either the page text or single words with their boxes.
 * layoutText and words both go through runPdftotext with their own option, and words then parses
 * the markup that comes back.
 */
#pragma once

#include "Waiting.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra::test {

// Reads what a PDF we wrote shows, with poppler's pdftotext, as an outside reader would.
struct PdfWord {
    QString text;
    QRectF box; // points, origin top-left
};

inline QString runPdftotext(const QByteArray &pdf, const QStringList &options)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closed before pdftotext starts, so that it finds the whole file on disk.
    file.close();
    QProcess process;
    // The final "-" sends the text to standard output. A non-zero exit marks the test as failed,
    // but whatever was printed is still returned.
    process.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    test::waitForExit(process);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString layoutText(const QByteArray &pdf)
{
    return runPdftotext(pdf, {QStringLiteral("-layout")});
}

inline QList<PdfWord> words(const QByteArray &pdf)
{
    // Captures 1 to 4 are the left, top, right and bottom edges, capture 5 the word.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> result;
    const QString html = runPdftotext(pdf, {QStringLiteral("-bbox")});
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        const QPointF topLeft(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF bottomRight(found.captured(3).toDouble(), found.captured(4).toDouble());
        result.append({found.captured(5), QRectF(topLeft, bottomRight)});
    }
    return result;
}

} // namespace mivra::test
