#include "RoadPrintStandIn.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace mivra::test {

namespace {

constexpr char folderVariable[] = "MIVRA_ROAD_PRINT_FOLDER";
// Written by the print process, the marker last, once the rest is whole.
constexpr char argumentsFile[] = "arguments";
constexpr char pdfFile[] = "claim.pdf";
constexpr char fileNameFile[] = "file-name";
constexpr char askedFile[] = "asked";
// Written by the road.
constexpr char answerFile[] = "answer";

bool writeWhole(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    // The flush brings out a failed write here; a file that never opened also gives false, as the
    // stream stays failed.
    return bool(file.flush());
}

// The stand-in's whole run, before main and without Qt: this program's tests never start.
int standIn(const std::vector<std::string> &arguments)
{
    const char *folderValue = std::getenv(folderVariable);
    if (!folderValue)
        return ClaimPrintProtocol::failed;
    const std::string folder(folderValue);
    const std::string pdf((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::string joined;
    // Starts at 1 to leave out the program's own path; the newlines are where arguments() splits
    // again.
    for (size_t i = 1; i < arguments.size(); ++i)
        joined += arguments[i] + '\n';
    const char *fileName = std::getenv(ClaimPrintProtocol::fileNameVariable);
    if (!writeWhole(folder + '/' + argumentsFile, joined) || !writeWhole(folder + '/' + pdfFile, pdf)
        || !writeWhole(folder + '/' + fileNameFile, fileName ? fileName : "")
        || !writeWhole(folder + '/' + askedFile, "asked"))
        return ClaimPrintProtocol::failed;
    const std::string answer = folder + '/' + answerFile;
    // 10 * 60 * 50 = 30,000 turns of 20 ms, so at least ten minutes before an unanswered print
    // fails.
    for (int wait = 0; wait < 10 * 60 * 50; ++wait) {
        if (std::ifstream file(answer); file) {
            int status = ClaimPrintProtocol::failed;
            file >> status;
            // Both files go, so that the next print neither takes this answer nor looks asked
            // already; what was handed over stays readable.
            std::remove(answer.c_str());
            std::remove((folder + '/' + askedFile).c_str());
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ClaimPrintProtocol::failed;
}

// Started as the application's print process, the road's program stands in for it and ends.
const bool startedAsPrintProcess = [] {
    // No argv exists before main, so the arguments come from Linux's /proc, where each ends in a
    // NUL.
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(commandLine, argument, '\0');)
        arguments.push_back(argument);
    if (arguments.size() > 1 && arguments[1] == ClaimPrintProtocol::argument) {
        std::fflush(nullptr);
        // _Exit runs no static destructors or exit handlers and need not flush C streams, hence
        // the fflush before it.
        std::_Exit(standIn(arguments));
    }
    return false;
}();

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

PrintStandIn::PrintStandIn(const QString &folder)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    qputenv(folderVariable, QFile::encodeName(folder));
}

PrintStandIn::~PrintStandIn()
{
    qunsetenv(folderVariable);
}

bool PrintStandIn::isAsked() const
{
    return QFile::exists(QDir(m_folder).filePath(QString::fromLatin1(askedFile)));
}

QStringList PrintStandIn::arguments() const
{
    return QString::fromUtf8(readAll(QDir(m_folder).filePath(QString::fromLatin1(argumentsFile))))
        .split(u'\n', Qt::SkipEmptyParts);
}

QByteArray PrintStandIn::pdf() const
{
    return readAll(QDir(m_folder).filePath(QString::fromLatin1(pdfFile)));
}

QString PrintStandIn::fileName() const
{
    return QString::fromUtf8(readAll(QDir(m_folder).filePath(QString::fromLatin1(fileNameFile))));
}

void PrintStandIn::answer(ClaimPrintProtocol::Status status)
{
    // Written under another name and then renamed, so the polling process cannot read a
    // half-written status.
    QFile file(QDir(m_folder).filePath(QString::fromLatin1(answerFile)) + QStringLiteral(".new"));
    if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(int(status))) > 0 && file.flush()) {
        file.close();
        file.rename(QDir(m_folder).filePath(QString::fromLatin1(answerFile)));
    }
}

} // namespace mivra::test
