#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QVector>

namespace mivra {

// The first channel of interleaved PCM as float samples in [-1, 1]: integer devices give real
// levels too. Trailing bytes of an incomplete frame are ignored; an unknown format gives nothing.
QVector<float> firstChannelAsFloat(const char *data, qsizetype bytes, QAudioFormat::SampleFormat format,
                                   int channels);

} // namespace mivra
