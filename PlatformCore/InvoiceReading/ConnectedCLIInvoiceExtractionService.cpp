#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"

#include "Database/PrivateFiles.h"
#include "Domain/Calendar.h"
#include "Domain/Uuid.h"
#include "Infrastructure/FileError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "InvoiceReading/CLIFailureClassification.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <sys/stat.h>

namespace mivra {

namespace {

using Case = InsuranceExtractionError::Case;

const QString environmentExecutable = QStringLiteral("/usr/bin/env");

[[noreturn]] void fail(Case errorCase)
{
    throw InsuranceExtractionError(errorCase);
}

QString privateTemporaryRoot()
{
    QString root = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return root;
}

// Keeps a plain extension so the tool can tell a PDF from a photo; anything odd is dropped.
QString safeExtension(const QString &imagePath)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString suffix = QFileInfo(imagePath).suffix();
    return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix.toLower() : QString();
}

const char *statusText(ConnectedInvoiceEngineStatus status)
{
    switch (status) {
    case ConnectedInvoiceEngineStatus::connected:
        return "connected";
    case ConnectedInvoiceEngineStatus::notInstalled:
        return "not installed";
    case ConnectedInvoiceEngineStatus::notSignedIn:
        return "not signed in";
    case ConnectedInvoiceEngineStatus::upgradeAvailable:
        return "connected, upgrade available";
    }
    Q_UNREACHABLE();
}

void removeEntries(const QString &folder)
{
    QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(dir.filePath(entry)))
            QDir(dir.filePath(entry)).removeRecursively();
    }
}

} // namespace

ConnectedCLIInvoiceExtractionService::ConnectedCLIInvoiceExtractionService(
    ConnectedInvoiceEngine engine, std::shared_ptr<InvoiceCLIProcessRunning> runner, RecentFingerprints recentFingerprints,
    QString temporaryRoot, ImageNormalizing normalizer)
    : m_engine(engine)
    , m_runner(std::move(runner))
    , m_recentFingerprints(std::move(recentFingerprints))
    , m_temporaryRoot(temporaryRoot.isEmpty() ? privateTemporaryRoot() : std::move(temporaryRoot))
    , m_normalizer(std::move(normalizer))
    , m_lastStatus(std::make_shared<std::atomic<int>>(-1))
{
}

// MARK: status

ConnectedInvoiceEngineStatus ConnectedCLIInvoiceExtractionService::connectionStatus(const CLIRunCancellation &cancellation) const
{
    QString reason;
    const ConnectedInvoiceEngineStatus status = checkStatus(cancellation, reason);
    // Checked every few seconds while invoices wait: only a change is worth a line in the log. A
    // stopped check found out nothing.
    if (!cancellation.isCancelled() && m_lastStatus->exchange(int(status)) != int(status)) {
        qCInfo(lcInvoiceQueue).noquote() << "Invoice reading tool" << toText(m_engine) << "is" << statusText(status)
                                         << reason;
    }
    return status;
}

ConnectedInvoiceEngineStatus ConnectedCLIInvoiceExtractionService::checkStatus(const CLIRunCancellation &cancellation,
                                                                              QString &reason) const
{
    QString versionOutput;
    try {
        versionOutput = m_runner->run({environmentExecutable, ConnectedInvoiceEngineCommands::versionArguments(m_engine),
                                       std::nullopt, statusCheckTimeout, cancellation});
    } catch (const std::exception &error) {
        reason = QStringLiteral("(no version: ") + SafeErrorDescription::describe(error) + QLatin1Char(')');
        return ConnectedInvoiceEngineStatus::notInstalled;
    }
    const std::optional<InvoiceCLIVersion> version = InvoiceCLIVersion::parse(versionOutput);
    if (!version)
        return ConnectedInvoiceEngineStatus::notInstalled;
    const std::optional<InvoiceCLIVersion> minimum = ConnectedInvoiceEngineCommands::minimumVersion(m_engine);
    const bool needsUpgrade = minimum && *version < *minimum;

    QString statusOutput;
    try {
        statusOutput = m_runner->run({environmentExecutable, ConnectedInvoiceEngineCommands::signInStatusArguments(m_engine),
                                      std::nullopt, statusCheckTimeout, cancellation});
    } catch (const std::exception &error) {
        reason = QStringLiteral("(no sign-in status: ") + SafeErrorDescription::describe(error) + QLatin1Char(')');
        return ConnectedInvoiceEngineStatus::notSignedIn;
    }
    if (!isSignedIn(statusOutput))
        return ConnectedInvoiceEngineStatus::notSignedIn;
    return needsUpgrade ? ConnectedInvoiceEngineStatus::upgradeAvailable : ConnectedInvoiceEngineStatus::connected;
}

bool ConnectedCLIInvoiceExtractionService::isSignedIn(const QString &statusOutput) const
{
    switch (m_engine) {
    case ConnectedInvoiceEngine::claude: {
        const std::optional<QJsonValue> status = CLIFailureClassification::jsonEvent(statusOutput);
        const QJsonValue loggedIn = status ? status->toObject().value(QLatin1String("loggedIn")) : QJsonValue();
        return loggedIn.isBool() && loggedIn.toBool();
    }
    case ConnectedInvoiceEngine::codex: {
        // The negative first: "Not logged in" contains "logged in" too.
        const QString text = statusOutput.toLower();
        return !text.contains(QLatin1String("not logged in")) && text.contains(QLatin1String("logged in"));
    }
    }
    Q_UNREACHABLE();
}

bool ConnectedCLIInvoiceExtractionService::isReady() const
{
    const ConnectedInvoiceEngineStatus status = connectionStatus();
    return status == ConnectedInvoiceEngineStatus::connected || status == ConnectedInvoiceEngineStatus::upgradeAvailable;
}

// MARK: reading

InsuranceExtractionResult ConnectedCLIInvoiceExtractionService::extract(const QString &imagePath,
                                                                        const CLIRunCancellation &cancellation)
{
    if (!QFileInfo::exists(imagePath))
        fail(Case::imageUnreadable);

    const ConnectedInvoiceEngineStatus status = connectionStatus(cancellation);
    // A check stopped by the doctor says nothing about the account.
    if (cancellation.isCancelled())
        throw CLIProcessError::cancelled();
    if (status == ConnectedInvoiceEngineStatus::notInstalled)
        fail(Case::engineNotInstalled);
    if (status == ConnectedInvoiceEngineStatus::notSignedIn)
        fail(Case::notSignedIn);

    const QString folder = prepareWorkingDirectory(imagePath);
    try {
        InsuranceExtractionResult result = readInFolder(folder, cancellation);
        removeWorkingDirectory(folder);
        return result;
    } catch (...) {
        removeWorkingDirectory(folder);
        throw;
    }
}

InsuranceExtractionResult ConnectedCLIInvoiceExtractionService::readInFolder(const QString &folder,
                                                                             const CLIRunCancellation &cancellation) const
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (entries.size() != 1)
        fail(Case::sourceMismatch);
    const QString name = entries.first();

    // The last moment before the file leaves: a run stopped meanwhile (the doctor disconnected
    // the account, or the application quits) hands nothing to the tool.
    if (cancellation.isCancelled())
        throw CLIProcessError::cancelled();
    CLIRunOutput output;
    try {
        output = m_runner->runCapturingStreams(
            {environmentExecutable, commandArguments(m_engine, name), folder, readingTimeout, cancellation});
    } catch (const CLIProcessError &error) {
        switch (error.kind()) {
        case CLIProcessError::Kind::failed:
            // The tool itself says the run failed: all it printed may name the reason.
            fail(CLIFailureClassification::classifyOutput(error.output()).value_or(Case::invalidVendorResponse));
        case CLIProcessError::Kind::timedOut:
            // A tool that never answers is as good as unreachable: the invoice waits.
            fail(Case::offline);
        case CLIProcessError::Kind::outputTooLarge:
            fail(Case::responseTooLarge);
        case CLIProcessError::Kind::cancelled:
            throw;
        }
        Q_UNREACHABLE();
    } catch (const CLIProcessLaunchError &) {
        fail(Case::engineNotInstalled);
    }

    if (!CLIFailureClassification::reportsFailedRun(output.standardOutput)) {
        if (const std::optional<CLIExtractionResponse> response = CLIAnswerSearch::decodeResponse(output.standardOutput)) {
            validate(*response, name, m_recentFingerprints ? m_recentFingerprints() : QSet<QString>());
            return makeResult(*response);
        }
    }
    // A clean exit without an answer concerns this invoice alone, unless the tool reported an
    // account problem of its own: the model's prose and the invoice's text prove nothing.
    fail(CLIFailureClassification::classifyErrorReports(output.standardOutput, output.standardError)
             .value_or(Case::invalidVendorResponse));
}

QString ConnectedCLIInvoiceExtractionService::prepareWorkingDirectory(const QString &imagePath) const
{
    if (!PrivateFiles::makeFolder(m_temporaryRoot))
        throw FileError(FileError::Code::fileWriteUnknown);
    const QString folder =
        QDir(m_temporaryRoot).filePath(QStringLiteral("mivra-invoice-") + Uuid::toUpperText(QUuid::createUuid()));
    // Created private in one step: nobody else may list or read the invoice, even briefly.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0)
        throw FileError(FileError::Code::fileWriteUnknown);

    // The image goes in under a random name: the original file name may carry a patient's name,
    // and it would reach the vendor in the prompt.
    const QString base = QDir(folder).filePath(Uuid::toUpperText(QUuid::createUuid()));
    if (m_normalizer) {
        try {
            const QString written = m_normalizer(imagePath, base);
            QFile::setPermissions(written, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return folder;
        } catch (...) {
            // An image the normaliser cannot clean up is still worth a reading as it is.
            qCInfo(lcInvoiceQueue).noquote() << "Reading the invoice image as it is; clean-up failed:"
                                             << SafeErrorDescription::describe(std::current_exception());
            removeEntries(folder);
        }
    }
    const QString copy = base + safeExtension(imagePath);
    if (!QFile::copy(imagePath, copy)) {
        removeWorkingDirectory(folder);
        throw FileError(FileError::Code::fileWriteUnknown);
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return folder;
}

void ConnectedCLIInvoiceExtractionService::removeWorkingDirectory(const QString &folder)
{
    QDir(folder).removeRecursively();
}

int ConnectedCLIInvoiceExtractionService::removeLeftoverWorkingDirectories(const QString &temporaryRoot)
{
    QDir root(temporaryRoot.isEmpty() ? privateTemporaryRoot() : temporaryRoot);
    int removed = 0;
    // Matched by hand: a name filter compiles a regular expression (PCRE), and this runs at every start.
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : folders) {
        if (name.startsWith(QLatin1String("mivra-invoice-"), Qt::CaseInsensitive)
            && QDir(root.filePath(name)).removeRecursively())
            ++removed;
    }
    return removed;
}

// MARK: command line

QString ConnectedCLIInvoiceExtractionService::prompt(const QString &imageName)
{
    return QStringLiteral("Read only the image named ") + imageName
        + QStringLiteral(
              ". Return ONLY one JSON object with source_filename, document_number, insurer, patient_name, "
              "patient_name_candidates, member_id, service_date (YYYY-MM-DD), amount_claimed, amount_components "
              "(numbers whose sum equals amount_claimed, or []), extraction_confidence (object keyed by field, 0...1), "
              "extraction_notes (object keyed by field), and raw_text. Echo the exact source filename and handwritten "
              "document number. Use null when unreadable.");
}

QStringList ConnectedCLIInvoiceExtractionService::commandArguments(ConnectedInvoiceEngine engine, const QString &imageName)
{
    switch (engine) {
    case ConnectedInvoiceEngine::claude:
        // The prompt right after -p: the tool flags take several values. Only Read is allowed, and
        // nothing that would need a prompt is ever granted.
        return {QStringLiteral("claude"),
                QStringLiteral("-p"),
                prompt(imageName),
                QStringLiteral("--output-format"),
                QStringLiteral("stream-json"),
                QStringLiteral("--verbose"),
                QStringLiteral("--tools"),
                QStringLiteral("Read"),
                QStringLiteral("--allowedTools"),
                QStringLiteral("Read"),
                QStringLiteral("--permission-mode"),
                QStringLiteral("dontAsk"),
                QStringLiteral("--permission-prompts"),
                QStringLiteral("none"),
                QStringLiteral("--restricted"),
                QStringLiteral("--safe-mode"),
                QStringLiteral("--strict-mcp-config"),
                QStringLiteral("--disable-slash-commands"),
                QStringLiteral("--no-session-persistence")};
    case ConnectedInvoiceEngine::codex: {
        QStringList arguments{QStringLiteral("codex"), QStringLiteral("exec"), QStringLiteral("--json"),
                              QStringLiteral("--sandbox"), QStringLiteral("read-only"),
                              QStringLiteral("--skip-git-repo-check"), QStringLiteral("--ephemeral"),
                              QStringLiteral("--ignore-user-config"), QStringLiteral("--ignore-rules"),
                              QStringLiteral("-c"), QStringLiteral("approval_policy=never"),
                              QStringLiteral("-c"), QStringLiteral("web_search=disabled")};
        for (const char *feature : {"shell_tool", "apps", "plugins", "browser_use", "computer_use", "image_generation", "hooks"})
            arguments << QStringLiteral("--disable") << QLatin1String(feature);
        // "--" ends the options, so a prompt is never read as one.
        arguments << QStringLiteral("--color") << QStringLiteral("never") << QStringLiteral("--image") << imageName
                  << QStringLiteral("--") << prompt(imageName);
        return arguments;
    }
    }
    Q_UNREACHABLE();
}

// MARK: answer

void ConnectedCLIInvoiceExtractionService::validate(const CLIExtractionResponse &response, const QString &expectedFilename,
                                                    const QSet<QString> &fingerprints)
{
    if (response.sourceFilename != expectedFilename)
        fail(Case::sourceMismatch);
    if (response.amountClaimed && response.amountComponents && !response.amountComponents->isEmpty()) {
        double sum = 0;
        for (const double component : *response.amountComponents)
            sum += component;
        if (std::abs(*response.amountClaimed - sum) > 0.01)
            fail(Case::suspiciousAmount);
    }
    if (response.documentNumber) {
        const QString number = response.documentNumber->trimmed();
        if (!number.isEmpty() && fingerprints.contains(number))
            fail(Case::duplicateFingerprint);
    }
}

InsuranceExtractionResult ConnectedCLIInvoiceExtractionService::makeResult(const CLIExtractionResponse &response)
{
    InsuranceExtractionResult result;
    result.insurer = response.insurer;
    result.patientName = response.patientName;
    result.patientNameCandidates = response.patientNameCandidates.value_or(QStringList());
    result.memberId = response.memberId;
    if (response.serviceDate) {
        const QDate day = QDate::fromString(*response.serviceDate, QStringLiteral("yyyy-MM-dd"));
        // The day printed on the invoice is a day of the practice's calendar: its start there, so
        // the invoice shows, matches and is reported on that day, not on the one before it
        // (midnight in Greenwich is the previous evening in Santo Domingo).
        if (day.isValid())
            result.serviceDate = Calendar::current().startOfDay(day);
    }
    result.amountClaimed = response.amountClaimed;
    result.extractionConfidence = response.extractionConfidence.value_or(QHash<QString, double>());
    result.extractionNotes = response.extractionNotes.value_or(QHash<QString, QString>());
    result.rawText = response.rawText.value_or(QString());
    return result;
}

} // namespace mivra
