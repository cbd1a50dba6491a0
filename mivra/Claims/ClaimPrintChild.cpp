/*
 * Carries out one claim print from start to exit status in a process of its own. The dialog module
 * is opened first, because it makes the application object that the later steps rely on. The
 * language and the window to stand over then come from the command line, the PDF from standard
 * input and the file name from the environment. The page is drawn to an image here and handed to
 * the module's dialog, whose status becomes the result of the run.
 */
#include "Claims/ClaimPrintChild.h"

#include "Claims/ClaimPrintDialog.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "Native/NativeModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace mivra::ClaimPrintChild {

namespace {

// Enough for a form's small print and signature, without a page image of hundreds of megabytes.
constexpr int printResolution = 300;

// The value is whatever follows the option's first occurrence. An option that is missing, or that
// stands last with nothing after it, gives an empty string, as QStringList::value does not fail
// past the end.
QString optionValue(const QStringList &arguments, const char *option)
{
    const qsizetype at = arguments.indexOf(QString::fromLatin1(option));
    return at >= 0 ? arguments.value(at + 1) : QString();
}

// The caller's window, where the platform lets another process's dialog stand over it (X11).
std::optional<WId> callerWindow(const QStringList &arguments)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    bool valid = false;
    // Empty or non-numeric text leaves `valid` false, so a missing option and a malformed id both
    // end as no window, just like an id of 0.
    const WId id = optionValue(arguments, ClaimPrintProtocol::transientForOption).toULongLong(&valid);
    return valid && id != 0 ? std::optional<WId>(id) : std::nullopt;
}

QByteArray readStandardInput()
{
    QFile input;
    // readAll returns only at the end of the input, so the process that writes the PDF has to
    // close its end of the pipe.
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly))
        return {};
    return input.readAll();
}

} // namespace

bool isRequested(int argc, char **argv)
{
    // Works on the raw arguments because no application object exists yet; the flag counts only as
    // the first argument after the program.
    return argc > 1 && std::strcmp(argv[1], ClaimPrintProtocol::argument) == 0;
}

QString outputFile(const QString &fileName, const QString &documents, const QString &home)
{
    // Drops any folders in the name: "a/claim.pdf" becomes "claim.pdf", while "a/" leaves nothing
    // and gives an empty result.
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return {};
    const QString folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : home;
    return QDir(folder).filePath(name);
}

int run(int &argc, char **argv)
{
    const auto dialog = NativeModule::open<ClaimPrintDialog>(QString::fromLatin1(ClaimPrintDialog::fileName),
                                                             ClaimPrintDialog::entryPoint);
    if (!dialog.interface) {
        std::fprintf(stderr, "%s\n", qPrintable(dialog.error));
        return ClaimPrintProtocol::failed;
    }
    // Declared after `dialog`, so it is destroyed before it on every return.
    const std::unique_ptr<QGuiApplication> application(dialog.interface->makeApplication(argc, argv));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mivra"));
    const QStringList arguments = QCoreApplication::arguments();
    // The dialog speaks the application's language; Qt's own texts come from its catalogue too.
    const QString language = optionValue(arguments, ClaimPrintProtocol::languageOption);
    if (!language.isEmpty())
        TranslationCatalogue::install(QLocale(language));

    const QByteArray pdf = readStandardInput();
    // PDF lengths are in points, 72 to the inch, so the scale is 300 / 72, about 4.17: a page 612
    // points wide becomes about 2550 pixels.
    const std::optional<QImage> page = InsurerFormRenderer::rasterize(pdf, printResolution / 72.0);
    if (!page || page->isNull()) {
        // Nothing to print: the claim stays saved, and nothing is said in the window.
        std::fputs("The saved claim could not be opened for printing\n", stderr);
        return ClaimPrintProtocol::cancelled;
    }
    const QString file = outputFile(qEnvironmentVariable(ClaimPrintProtocol::fileNameVariable),
                                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
    return dialog.interface->print(*page, printResolution, file, callerWindow(arguments));
}

} // namespace mivra::ClaimPrintChild
