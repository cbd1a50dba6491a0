// Sealing and opening beside their floors, in one run:
// - in memory, AttachmentCrypto::encryptInto/decryptInto of 1 MiB and 64 MiB beside the raw
//   AES-256-GCM calls of libcrypto, each side into output buffers it reuses (floor: at least 0.7x
//   their throughput); encrypt()/decrypt(), which make a fresh buffer per call, for reference;
// - on disk, storing and opening a 50 MB attachment through the file store beside `cp` of the same
//   file followed by fsync (floor: within 1.5x), with the growth of peak memory of each (floor:
//   less than 16 MiB).
// Medians of several runs. Run build/default/bench/sealing_bench by hand.
#include "Crypto/AttachmentCrypto.h"
#include "Files/FileStorageManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace mivra;
using Clock = std::chrono::steady_clock;

const QByteArray kKey = QByteArray(32, '\x5a');
const QByteArray kNonce = QByteArray(12, '\x07');
constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kAttachmentSize = 50'000'000;

double medianSeconds(int runs, const std::function<void()> &operation, const std::function<void()> &after = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        operation();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (after)
            after();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Resident memory now and its high-water mark since the last reset, in bytes.
qint64 statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size())) * 1024;
    }
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The largest growth of peak resident memory over the current one across a few runs.
qint64 peakGrowth(int runs, const std::function<void()> &operation, const std::function<void()> &after)
{
    qint64 worst = 0;
    for (int i = 0; i < runs; ++i) {
        resetPeak();
        const qint64 before = statusBytes("VmRSS:");
        operation();
        worst = std::max(worst, statusBytes("VmHWM:") - before);
        after();
    }
    return worst;
}

auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

auto *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// The floor: one library call over the whole buffer, into an output buffer made beforehand.
void rawSeal(const QByteArray &plain, QByteArray &out)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm(), bytes(kKey), bytes(kNonce), nullptr);
    EVP_EncryptUpdate(ctx, bytes(out), &written, bytes(plain), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, bytes(out) + written, &written);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, bytes(out) + plain.size());
    EVP_CIPHER_CTX_free(ctx);
}

bool rawOpen(const QByteArray &sealed, QByteArray &out)
{
    const int size = int(sealed.size() - 16);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_DecryptInit_ex2(ctx, EVP_aes_256_gcm(), bytes(kKey), bytes(kNonce), nullptr);
    EVP_DecryptUpdate(ctx, bytes(out), &written, bytes(sealed), size);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char *>(bytes(sealed)) + size);
    const bool ok = EVP_DecryptFinal_ex(ctx, bytes(out) + written, &written) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

QByteArray randomBytes(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(20261213);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

void fsyncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int failures = 0;

void printRow(const char *operation, double ours, double floor, bool higherIsBetter, double limit, const char *unit)
{
    const double ratio = ours / floor;
    const bool met = higherIsBetter ? ratio >= limit : ratio <= limit;
    if (!met)
        ++failures;
    std::printf("%-28s %12.1f %-5s %12.1f %-5s %7.2fx  (floor %s %.2fx) %s\n", operation, ours, unit, floor, unit, ratio,
                higherIsBetter ? ">=" : "<=", limit, met ? "met" : "MISSED");
}

// A row printed for reference, with no floor to meet.
void printReference(const char *operation, double ours, double floor)
{
    std::printf("%-28s %12.1f %-5s %12.1f %-5s %7.2fx  (reference)\n", operation, ours, "", floor, "", ours / floor);
}

void inMemory(qint64 size, int runs)
{
    const QByteArray plain = randomBytes(size);
    // The output buffers of both sides are made and touched once beforehand, as a caller reusing
    // them would: the floor's for the library calls, ours for encryptInto()/decryptInto().
    QByteArray rawOut(size + 16, Qt::Uninitialized);
    QByteArray rawPlain(size, Qt::Uninitialized);
    rawSeal(plain, rawOut);
    rawOpen(rawOut, rawPlain);
    QByteArray blob;
    QByteArray opened;
    AttachmentCrypto::encryptInto(plain, blob, kKey);
    AttachmentCrypto::decryptInto(blob, opened, kKey);

    const double mb = double(size) / 1e6;
    const double rawSealTime = medianSeconds(runs, [&] { rawSeal(plain, rawOut); });
    const double sealTime = medianSeconds(runs, [&] { AttachmentCrypto::encryptInto(plain, blob, kKey); });
    const double rawOpenTime = medianSeconds(runs, [&] { rawOpen(rawOut, rawPlain); });
    const double openTime = medianSeconds(runs, [&] { AttachmentCrypto::decryptInto(blob, opened, kKey); });
    // encrypt()/decrypt() return a fresh buffer each time, which the allocator maps anew above its
    // threshold (page faults on first touch): shown beside the same floor, for reference.
    const double freshSealTime = medianSeconds(runs, [&] { AttachmentCrypto::encrypt(plain, kKey); });
    const double freshOpenTime = medianSeconds(runs, [&] { AttachmentCrypto::decrypt(blob, kKey); });

    const std::string label = std::to_string(size / kMiB) + " MiB";
    printRow(("seal " + label + " (MB/s)").c_str(), mb / sealTime, mb / rawSealTime, true, 0.7, "");
    printRow(("open " + label + " (MB/s)").c_str(), mb / openTime, mb / rawOpenTime, true, 0.7, "");
    printReference(("seal " + label + " fresh (MB/s)").c_str(), mb / freshSealTime, mb / rawSealTime);
    printReference(("open " + label + " fresh (MB/s)").c_str(), mb / freshOpenTime, mb / rawOpenTime);
}

void onDisk(int runs)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("scan.mov"));
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(randomBytes(kAttachmentSize));
    }
    fsyncFile(source);
    const FileStorageManager store(folder.filePath(QStringLiteral("data")), kKey, folder.filePath(QStringLiteral("run")));
    const QUuid visit = QUuid::createUuid();
    const QString copyTarget = folder.filePath(QStringLiteral("copy.mov"));

    const auto copyAndSync = [&] {
        QProcess::execute(QStringLiteral("cp"), {source, copyTarget});
        fsyncFile(copyTarget);
    };
    const auto removeCopy = [&] { QFile::remove(copyTarget); };
    FileStorageManager::StoredFile stored;
    const auto store50 = [&] { stored = store.storeAttachment(source, visit); };
    const auto removeStored = [&] { store.deleteAttachmentFile(stored.relativePath); };
    store50();
    const FileStorageManager::StoredFile kept = stored;
    std::optional<FileStorageManager::DecryptedFile> opened;
    const auto open50 = [&] { opened.emplace(store.decryptedAttachmentCopy(kept.relativePath)); };
    const auto dropOpened = [&] { opened.reset(); };

    const double copyTime = medianSeconds(runs, copyAndSync, removeCopy);
    const double storeTime = medianSeconds(runs, store50, removeStored);
    const double openTime = medianSeconds(runs, open50, dropOpened);
    printRow("store 50 MB (ms)", storeTime * 1e3, copyTime * 1e3, false, 1.5, "");
    printRow("open 50 MB (ms)", openTime * 1e3, copyTime * 1e3, false, 1.5, "");

    const double limit = 16.0;
    const double storeGrowth = double(peakGrowth(3, store50, removeStored)) / kMiB;
    const double openGrowth = double(peakGrowth(3, open50, dropOpened)) / kMiB;
    for (const auto &[name, growth] : {std::pair{"store 50 MB", storeGrowth}, std::pair{"open 50 MB", openGrowth}}) {
        const bool met = growth < limit;
        if (!met)
            ++failures;
        std::printf("%-28s peak memory grew by %.1f MiB  (floor < %.0f MiB) %s\n", name, growth, limit,
                    met ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    std::printf("%-28s %18s %18s %8s\n", "operation", "ours", "floor", "ratio");
    inMemory(kMiB, 200);
    inMemory(64 * kMiB, 15);
    onDisk(7);
    return failures == 0 ? 0 : 1;
}
