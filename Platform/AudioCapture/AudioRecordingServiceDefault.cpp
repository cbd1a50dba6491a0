/*
 * Records audio on a dedicated thread. Each public call is handed to that thread through
 * onServiceThread(), which blocks until Session has done the work and rethrows its exception to
 * the caller. Session joins an input source to a file writer: buffers arrive in process(), go to
 * the current writer and are also gathered into 100 ms blocks for the level signal. Because
 * buffers and calls share one thread, the session state needs no lock.
 */
#include "AudioCapture/AudioRecordingServiceDefault.h"

#include "AudioCapture/AudioInputSource.h"
#include "AudioCapture/AudioRecordingError.h"
#include "AudioCapture/CaptureFileWriter.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/RecordingLog.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <mutex>

namespace mivra {

// The session state; touched only on the service's thread.
class AudioRecordingServiceDefault::Session : public QObject
{
public:
    Session(SourceFactory makeSource, AudioRecordingServiceDefault *service)
        : m_makeSource(std::move(makeSource))
        , m_service(service)
    {
    }

    // The writer doubles as the session flag: it is set by start() and taken away by stop().
    bool isRecording() const { return m_writer != nullptr; }

    void start(const QString &file)
    {
        if (m_writer) {
            try {
                stop();
            } catch (const std::exception &) {
                // The earlier session's file stays as it is.
            }
        }
        // The source is opened first because its sample rate, which the writer needs, is known
        // only then. The members are set after both exist, so a failed start leaves no half-open
        // session.
        std::unique_ptr<AudioInputSource> source = m_makeSource();
        source->open();
        std::unique_ptr<CaptureFileWriter> writer;
        try {
            makeParentFolder(file);
            writer = std::make_unique<CaptureFileWriter>(file, source->sampleRate());
        } catch (...) {
            source->close();
            QFile::remove(file);
            throw;
        }
        m_source = std::move(source);
        m_writer = std::move(writer);
        m_paused = false;
        m_buffers = 0;
        m_frames = 0;
        m_levelBlock.clear();
        m_startedAt = QDateTime::currentDateTimeUtc();
        // Connected last, when the writer and the counters are ready for the first buffer.
        connect(m_source.get(), &AudioInputSource::buffer, this, &Session::process);
        connect(m_source.get(), &AudioInputSource::routeChanged, this, &Session::routeChanged);
        qCInfo(lcAudioRecording) << "Started recording session (format:" << m_source->sampleRate() << "Hz)";
    }

    QString stop()
    {
        if (!m_writer)
            throw AudioRecordingError(AudioRecordingError::Code::noActiveSession);
        // The source hands over what it still holds before it closes.
        m_source->close();
        // Disconnecting after close() matters: the buffers emitted while closing still have to
        // reach process(), and m_writer must still be set for them to be written.
        m_source->disconnect(this);
        m_source.reset();
        const QString file = m_writer->path();
        // The writer leaves the member before finish(), so even when finishing throws, the session
        // counts as stopped and a new one can start.
        std::unique_ptr<CaptureFileWriter> writer = std::move(m_writer);
        qCInfo(lcAudioRecording) << "Audio processing ended —" << m_buffers << "buffers written";
        m_paused = false;
        writer->finish();
        qCInfo(lcAudioRecording).noquote() << "Stopped recording session:" << QFileInfo(file).fileName();
        return file;
    }

    QString cut(const QString &file)
    {
        if (!m_writer || !m_source)
            throw AudioRecordingError(AudioRecordingError::Code::noActiveSession);
        makeParentFolder(file);
        // The new writer is created before the swap; if that throws, recording simply goes on in
        // the old file. The level block and frame count are not reset, since the session
        // continues.
        auto next = std::make_unique<CaptureFileWriter>(file, m_source->sampleRate());
        std::unique_ptr<CaptureFileWriter> finished = std::exchange(m_writer, std::move(next));
        const QString finishedPath = finished->path();
        try {
            finished->finish();
        } catch (const std::exception &error) {
            // Only logged, because the session has already moved to the new file and must go on.
            qCCritical(lcAudioRecording).noquote()
                << "Audio file could not be finished at a cut:" << SafeErrorDescription::describe(error);
        }
        qCInfo(lcAudioRecording).noquote() << "Cut to new file:" << QFileInfo(file).fileName();
        return finishedPath;
    }

    void pause()
    {
        if (!m_writer || m_paused)
            return;
        m_source->suspend();
        m_paused = true;
        qCInfo(lcAudioRecording) << "Paused recording session";
    }

    void resume()
    {
        if (!m_writer || !m_paused)
            return;
        // The flag is cleared after the source has restarted; if that throws, the session stays
        // paused and resume() can be tried again.
        m_source->resume();
        m_paused = false;
        qCInfo(lcAudioRecording) << "Resumed recording session";
    }

    void setRouteChangeHandler(std::function<void()> handler) { m_onRouteChange = std::move(handler); }

private:
    static void makeParentFolder(const QString &file)
    {
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw std::runtime_error("the capture folder cannot be created");
    }

    void process(const QVector<float> &samples)
    {
        if (!m_writer || samples.isEmpty())
            return;
        ++m_buffers;
        // A failed write does not end the session: later buffers are still tried and levels keep
        // coming.
        try {
            m_writer->write(samples.constData(), samples.size());
        } catch (const std::exception &error) {
            qCCritical(lcAudioRecording).noquote() << QStringLiteral("Audio file write failed at buffer #%1: %2")
                                                          .arg(m_buffers)
                                                          .arg(SafeErrorDescription::describe(error));
        }
        // One level per 100 ms of audio, whatever size the input's buffers have.
        const qsizetype block = std::max(1, m_source->sampleRate() / 10);
        // At 48000 Hz a block is 4800 samples. With buffers of 1024, the first level comes 704
        // samples into the fifth buffer, and the remaining 320 start the next block.
        for (const float sample : samples) {
            m_levelBlock.push_back(sample);
            ++m_frames;
            if (static_cast<qsizetype>(m_levelBlock.size()) == block) {
                const float level = dBFSLevel(m_levelBlock.data(), block);
                m_levelBlock.clear();
                // m_frames already includes the block's last sample, so the time marks the end of
                // the block.
                const QDateTime at = m_source->momentOf(m_frames).value_or(QDateTime::currentDateTimeUtc());
                Q_EMIT m_service->levelSampled(AudioLevelSample{at, level});
            }
        }
    }

    void routeChanged()
    {
        if (!m_writer || m_paused)
            return;
        // Changes within the first 1000 ms are ignored as start-up noise. Later ones only inform
        // the handler; the session itself is not stopped here.
        if (m_startedAt.msecsTo(QDateTime::currentDateTimeUtc()) > 1000) {
            qCCritical(lcAudioRecording) << "Audio route changed during recording — signalling caller";
            if (m_onRouteChange)
                m_onRouteChange();
        } else {
            qCDebug(lcAudioRecording) << "Ignoring config change during engine stabilization";
        }
    }

    SourceFactory m_makeSource;
    AudioRecordingServiceDefault *m_service;
    std::unique_ptr<AudioInputSource> m_source;
    std::unique_ptr<CaptureFileWriter> m_writer;
    std::function<void()> m_onRouteChange;
    std::vector<float> m_levelBlock;
    QDateTime m_startedAt;
    qint64 m_buffers = 0;
    qint64 m_frames = 0;
    bool m_paused = false;
};

AudioRecordingServiceDefault::AudioRecordingServiceDefault(SourceFactory makeSource, QObject *parent)
    : QObject(parent)
{
    // Needed for levelSampled to travel through queued connections to receivers on other threads.
    qRegisterMetaType<AudioLevelSample>();
    m_thread.setObjectName(QStringLiteral("AudioRecording"));
    // Created without a parent, since moveToThread() refuses objects that have one; the destructor
    // deletes it.
    m_session = new Session(std::move(makeSource), this);
    m_session->moveToThread(&m_thread);
    m_thread.start();
}

AudioRecordingServiceDefault::~AudioRecordingServiceDefault()
{
    // The session is stopped on its own thread, where its source lives, before the event loop is
    // told to quit.
    onServiceThread([this] {
        if (m_session->isRecording()) {
            try {
                m_session->stop();
            } catch (const std::exception &) {
                // The file keeps what was written.
            }
        }
    });
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: nothing else can reach the session any more.
    delete m_session;
}

void AudioRecordingServiceDefault::onServiceThread(const std::function<void()> &work) const
{
    // An exception must not escape into the Qt event loop, so it is caught there and rethrown on
    // the calling thread. Capturing by reference works because the caller waits. Calling this from
    // the service's own thread would deadlock, so a route-change handler must not call the public
    // methods directly.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        m_session,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void AudioRecordingServiceDefault::startRecording(const QString &file)
{
    onServiceThread([&] { m_session->start(file); });
}

QString AudioRecordingServiceDefault::stopRecording()
{
    QString file;
    onServiceThread([&] { file = m_session->stop(); });
    return file;
}

QString AudioRecordingServiceDefault::cutToNewFile(const QString &file)
{
    QString finished;
    onServiceThread([&] { finished = m_session->cut(file); });
    return finished;
}

void AudioRecordingServiceDefault::pauseRecording()
{
    onServiceThread([&] { m_session->pause(); });
}

void AudioRecordingServiceDefault::resumeRecording()
{
    onServiceThread([&] { m_session->resume(); });
}

bool AudioRecordingServiceDefault::isRecording() const
{
    bool recording = false;
    onServiceThread([&] { recording = m_session->isRecording(); });
    return recording;
}

void AudioRecordingServiceDefault::setRouteChangeHandler(std::function<void()> handler)
{
    onServiceThread([&] { m_session->setRouteChangeHandler(std::move(handler)); });
}

} // namespace mivra
