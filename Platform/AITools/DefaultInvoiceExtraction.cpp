/*
 * Builds the invoice reader from its parts: one process runner is shared by the services of both
 * engines, and these go to the automatic service with codex first and claude second.
 */
#include "AITools/DefaultInvoiceExtraction.h"

#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "AITools/InvoiceImageNormalizer.h"

namespace mivra {

std::shared_ptr<AutomaticConnectedInvoiceExtractionService> makeDefaultInvoiceExtractionService()
{
    const auto runner = std::make_shared<FoundationInvoiceCLIProcessRunner>();
    const auto noFingerprints = [] { return QSet<QString>(); };
    // Capturing by reference holds because both calls are made before the function returns.
    const auto engine = [&](ConnectedInvoiceEngine which) {
        return std::make_shared<ConnectedCLIInvoiceExtractionService>(which, runner, noFingerprints, QString(),
                                                                      &InvoiceImageNormalizer::normalize);
    };
    return std::make_shared<AutomaticConnectedInvoiceExtractionService>(engine(ConnectedInvoiceEngine::codex),
                                                                        engine(ConnectedInvoiceEngine::claude));
}

} // namespace mivra
