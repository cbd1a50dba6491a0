#pragma once

#include "Domain/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace mivra {

// The doctor's AI command-line tools that can read invoices, in the order they are tried. The
// text of a case is at once the tool's command name and the suffix of its settings keys.
enum class ConnectedInvoiceEngine { codex, claude };

template <>
struct StoredCases<ConnectedInvoiceEngine> {
    static constexpr StoredCase<ConnectedInvoiceEngine> cases[] = {
        {ConnectedInvoiceEngine::codex, u"codex"},
        {ConnectedInvoiceEngine::claude, u"claude"},
    };
};
size_t qHash(ConnectedInvoiceEngine engine, size_t seed = 0) noexcept;

// What a status check found out about one engine's tool.
enum class ConnectedInvoiceEngineStatus { connected, notInstalled, notSignedIn, upgradeAvailable };

// A tool's version as printed by its version command.
struct InvoiceCLIVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    auto operator<=>(const InvoiceCLIVersion &) const = default;

    // The first dotted number of two or three pieces in the text ("codex-cli 0.171.0",
    // "2.1.346 (Claude Code)", "rev 1.2" as 1.2.0); pieces after the third are ignored. Nothing
    // when the text holds none.
    static std::optional<InvoiceCLIVersion> parse(const QString &text);
};

// The argument lists given to "/usr/bin/env" for each engine's account commands (the reading's
// command line belongs to the extraction service).
namespace ConnectedInvoiceEngineCommands {

QStringList versionArguments(ConnectedInvoiceEngine engine);
QStringList signInStatusArguments(ConnectedInvoiceEngine engine);
QStringList loginArguments(ConnectedInvoiceEngine engine);
// The lowest version read without an upgrade offer; nothing when any version will do.
std::optional<InvoiceCLIVersion> minimumVersion(ConnectedInvoiceEngine engine);

} // namespace ConnectedInvoiceEngineCommands

} // namespace mivra
