/*
 * Plays a WAV file on a timer as a stream of short sample blocks. open() decodes the whole file
 * into memory and rewinds; each timer tick then runs deliver(), which sends the next block,
 * advances m_position and reports a scripted route change or the end. suspend() and close() stop
 * only the timer, so resume() continues at the same sample. The sample rate is 0 until open() has
 * read it, so momentOf() needs an opened source.
 */
#include "AudioCapture/FileInputSource.h"

#include "AudioCapture/AudioRecordingError.h"
#include "AudioCapture/PcmConversion.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace mivra {

FileInputSource::FileInputSource(QString wavFile, Options options, QObject *parent)
    : AudioInputSource(parent)
    , m_file(std::move(wavFile))
    , m_options(std::move(options))
{
    m_timer.setInterval(nominalInterval());
    connect(&m_timer, &QTimer::timeout, this, &FileInputSource::deliver);
}

QVector<float> FileInputSource::readWav(const QString &path, int *sampleRate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the audio file cannot be read");
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        throw AudioRecordingError(AudioRecordingError::Code::unsupportedInputFormat);
    int formatTag = 0, channels = 0, rate = 0, bits = 0;
    qsizetype offset = 12;
    // A chunk that claims more bytes than remain ends the walk, so a truncated data chunk throws
    // below instead of giving partial audio.
    while (offset + 8 <= data.size()) {
        const QByteArray id = data.mid(offset, 4);
        const qsizetype size = qFromLittleEndian<quint32>(data.constData() + offset + 4);
        const char *body = data.constData() + offset + 8;
        if (offset + 8 + size > data.size())
            break;
        if (id == "fmt " && size >= 16) {
            formatTag = qFromLittleEndian<quint16>(body);
            channels = qFromLittleEndian<quint16>(body + 2);
            rate = static_cast<int>(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            // Format tag 1 is integer PCM and 3 is float. A data chunk that comes before its fmt
            // chunk finds the tag still 0 and is rejected.
            QAudioFormat::SampleFormat format = QAudioFormat::Unknown;
            if (formatTag == 1 && bits == 8)
                format = QAudioFormat::UInt8;
            else if (formatTag == 1 && bits == 16)
                format = QAudioFormat::Int16;
            else if (formatTag == 1 && bits == 32)
                format = QAudioFormat::Int32;
            else if (formatTag == 3 && bits == 32)
                format = QAudioFormat::Float;
            if (format == QAudioFormat::Unknown || channels < 1 || rate < 8000)
                throw AudioRecordingError(AudioRecordingError::Code::unsupportedInputFormat);
            *sampleRate = rate;
            return firstChannelAsFloat(body, size, format, channels);
        }
        // Chunks are padded to an even length: a size of 5 moves the offset by 8 + 5 + 1 = 14.
        offset += 8 + size + (size & 1);
    }
    throw AudioRecordingError(AudioRecordingError::Code::unsupportedInputFormat);
}

void FileInputSource::open()
{
    m_samples = readWav(m_file, &m_sampleRate);
    m_position = 0;
    m_routeChangeSent = false;
    m_startsAt = m_options.startsAt.isValid() ? m_options.startsAt : QDateTime::currentDateTimeUtc();
    m_timer.start();
}

void FileInputSource::close()
{
    m_timer.stop();
}

void FileInputSource::suspend()
{
    m_timer.stop();
}

void FileInputSource::resume()
{
    // At the end of the file the timer stays stopped, otherwise drained() would be emitted again.
    if (m_position < m_samples.size())
        m_timer.start();
}

std::optional<QDateTime> FileInputSource::momentOf(qint64 frame) const
{
    // Time spent suspended does not count: at 48000 Hz, frame 24000 is 500 ms after the start.
    return m_startsAt.addMSecs(static_cast<qint64>(std::llround(1000.0 * static_cast<double>(frame) / m_sampleRate)));
}

int FileInputSource::nominalInterval() const
{
    // Speed 1 gives 100 ms and speed 4 gives 25 ms; speeds above 200 round to 0, like speed 0.
    return m_options.speed > 0 ? static_cast<int>(std::lround(100.0 / m_options.speed)) : 0;
}

bool FileInputSource::consumerLagsBehind() const
{
    if (!m_options.handledSeconds)
        return false;
    const double delivered = static_cast<double>(m_position) / m_sampleRate;
    // The small tolerance keeps rounding errors from counting a lead of exactly maxLead as lag.
    return delivered - m_options.handledSeconds() > m_options.maxLead + 1e-9;
}

void FileInputSource::deliver()
{
    // While the consumer lags, look again every millisecond rather than spin on the capture thread.
    const bool wait = consumerLagsBehind();
    const int interval = wait ? std::max(1, nominalInterval()) : nominalInterval();
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
    if (wait)
        return;
    const qsizetype block = std::max(1, m_sampleRate / 10);
    const qsizetype count = std::min(block, m_samples.size() - m_position);
    if (count > 0) {
        Q_EMIT buffer(m_samples.mid(m_position, count));
        m_position += count;
    }
    // Checked after the position has moved, so the report follows the block that reaches the mark:
    // with 0.1 s blocks, 0.25 is reported at 0.3 s.
    if (m_options.routeChangeAt && !m_routeChangeSent &&
        static_cast<double>(m_position) / m_sampleRate >= *m_options.routeChangeAt) {
        m_routeChangeSent = true;
        Q_EMIT routeChanged();
    }
    if (m_position >= m_samples.size()) {
        m_timer.stop();
        Q_EMIT drained();
    }
}

} // namespace mivra
