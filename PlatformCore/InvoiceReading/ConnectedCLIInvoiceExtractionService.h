#pragma once

#include "InvoiceReading/CLIExtractionResponse.h"
#include "InvoiceReading/ConnectedInvoiceEngine.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "InvoiceReading/InvoiceCLIProcessRunning.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace mivra {

// Reads one invoice with one engine's tool: checks the tool, puts a cleaned-up copy of the image
// alone in a fresh private folder under a random name, runs the tool there read-only with a fixed
// prompt, finds the JSON answer in what it printed, checks it and returns its fields.
// Holds no state but the last status it logged: several readings may run at once.
class ConnectedCLIInvoiceExtractionService : public InsuranceInvoiceExtracting
{
public:
    // Document numbers already seen on earlier invoices; asked once per reading, from any thread.
    using RecentFingerprints = std::function<QSet<QString>()>;
    // Writes a cleaned-up copy of the image at `imagePath` as `destinationBase` plus the extension
    // it chooses; returns the written file's path. Throws when it cannot.
    using ImageNormalizing = std::function<QString(const QString &imagePath, const QString &destinationBase)>;

    static constexpr std::chrono::seconds statusCheckTimeout{30};
    static constexpr std::chrono::seconds readingTimeout{300};

    // `temporaryRoot` holds the working folders; empty: the user's private runtime folder (the
    // cache folder when there is none). No `normalizer`: the image is copied unchanged.
    ConnectedCLIInvoiceExtractionService(ConnectedInvoiceEngine engine, std::shared_ptr<InvoiceCLIProcessRunning> runner,
                                         RecentFingerprints recentFingerprints, QString temporaryRoot = {},
                                         ImageNormalizing normalizer = {});

    ConnectedInvoiceEngine engine() const { return m_engine; }

    using InsuranceInvoiceExtracting::extract;
    InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation) override;

    // Never throws: a failed version run is notInstalled, a failed sign-in run notSignedIn. Logs
    // only a change of status.
    ConnectedInvoiceEngineStatus connectionStatus(const CLIRunCancellation &cancellation = {}) const;
    bool isReady() const;

    // A new 0700 folder "mivra-invoice-<UUID>" holding only the image, under a random name.
    QString prepareWorkingDirectory(const QString &imagePath) const;
    static void removeWorkingDirectory(const QString &folder);
    // The working folders a killed application left in `temporaryRoot` (empty: the default
    // root), each holding a decrypted invoice; for start-up. Returns how many were removed.
    static int removeLeftoverWorkingDirectories(const QString &temporaryRoot = {});

    static QString prompt(const QString &imageName);
    // The reading's arguments after "/usr/bin/env": read-only, no shell, no network tools, no
    // session kept.
    static QStringList commandArguments(ConnectedInvoiceEngine engine, const QString &imageName);

    // Throws sourceMismatch, suspiciousAmount or duplicateFingerprint.
    static void validate(const CLIExtractionResponse &response, const QString &expectedFilename,
                         const QSet<QString> &fingerprints);
    // The raw text is the answer's transcription of the invoice, not what the tool printed.
    static InsuranceExtractionResult makeResult(const CLIExtractionResponse &response);

private:
    bool isSignedIn(const QString &statusOutput) const;
    ConnectedInvoiceEngineStatus checkStatus(const CLIRunCancellation &cancellation, QString &reason) const;
    InsuranceExtractionResult readInFolder(const QString &folder, const CLIRunCancellation &cancellation) const;

    ConnectedInvoiceEngine m_engine;
    std::shared_ptr<InvoiceCLIProcessRunning> m_runner;
    RecentFingerprints m_recentFingerprints;
    QString m_temporaryRoot;
    ImageNormalizing m_normalizer;
    std::shared_ptr<std::atomic<int>> m_lastStatus;
};

} // namespace mivra
