#pragma once

#include <QString>

#include <memory>

struct whisper_context;

namespace mivra {

// One loaded whisper model, freed with its holder. whisper.cpp's chatter goes to our log category
// (its warnings and errors only).
class WhisperContext
{
public:
    // Nothing when the file does not load.
    static std::unique_ptr<WhisperContext> load(const QString &path);
    ~WhisperContext();

    whisper_context *get() const { return m_context; }
    bool isMultilingual() const;

private:
    explicit WhisperContext(whisper_context *context) : m_context(context) {}
    whisper_context *m_context;
};

} // namespace mivra
