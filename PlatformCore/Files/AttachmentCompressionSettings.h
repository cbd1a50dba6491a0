#pragma once

#include <functional>

namespace mivra {

// Whether picked images are re-encoded before they are stored; asked once per attachment, so a
// change of the setting applies from the next attachment on.
struct AttachmentCompressionSettings {
    // Safe to call from any thread.
    std::function<bool()> isEnabled;

    static constexpr char defaultsKey[] = "optimizeImagesEnabled";

    // Reads the user settings at each call: true when nothing is stored under defaultsKey,
    // otherwise the stored value.
    static AttachmentCompressionSettings standard();
    static AttachmentCompressionSettings enabled();
    static AttachmentCompressionSettings disabled();
};

} // namespace mivra
