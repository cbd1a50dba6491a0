/*
 * Makes the inputs of archive tests and reads back what came out. A crafted archive is joined from
 * tarHeader or tarFile pieces and closed with tarEnd, then encrypted by sealPlaintext, which seals
 * bytes as given, so any compression is the caller's step. After an extraction, tree turns a
 * folder into a map that one comparison can check. Keys and random bytes depend only on their
 * arguments, so a failure repeats.
 */
#pragma once

#include "Crypto/ArchiveCipher.h"
#include "Infrastructure/TranslationCatalogue.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QString>

#include <cstring>

namespace mivra::test {

// The application's texts and numbers in one language for as long as it lives.
struct ShownLanguage {
    explicit ShownLanguage(const QLocale &locale)
        : installed(TranslationCatalogue::install(locale))
    {
    }
    ~ShownLanguage() { TranslationCatalogue::uninstall(); }
    // A copy's destructor would uninstall the catalogue while the original still relies on it.
    ShownLanguage(const ShownLanguage &) = delete;
    ShownLanguage &operator=(const ShownLanguage &) = delete;
    const bool installed;
};

inline const QLocale english(QLocale::English, QLocale::UnitedStates);
inline const QLocale spanish(QLocale::Spanish, QLocale::DominicanRepublic);

inline QByteArray archiveKey(char fill = 'k')
{
    return QByteArray(32, fill);
}

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xFF);
    return bytes;
}

// Creates missing parent folders and replaces an existing file. A failure throws, so a test cannot
// go on with missing or partial input.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test file could not be written");
}

// A file that cannot be opened reads as empty, just like one without content; check existence
// separately where that matters.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every regular file below the folder by relative path, with its bytes; folders as "<path>/".
inline QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(root).relativeFilePath(it.filePath());
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be listed as a folder. They are recorded as "<path>@" without bytes.
        if (it.fileInfo().isSymLink())
            out.insert(relative + QStringLiteral("@"), {});
        else if (it.fileInfo().isDir())
            out.insert(relative + QLatin1Char('/'), {});
        else
            out.insert(relative, readFile(it.filePath()));
    }
    return out;
}

// Seals any plaintext as the archive writer does, for archives whose content a test crafts.
inline QByteArray sealPlaintext(const QByteArray &plain, const QByteArray &key)
{
    ArchiveCipher::Sealer sealer(key);
    QByteArray out = sealer.header();
    QByteArray sealed;
    qint64 offset = 0;
    // The body runs at least once, so empty plaintext still gives one chunk marked as last.
    // Plaintext that exactly fills its chunks gets no empty one after them.
    do {
        const qint64 size = std::min<qint64>(sealer.chunkSize(), plain.size() - offset);
        const bool last = offset + size >= plain.size();
        sealer.sealChunk(QByteArrayView(plain).sliced(offset, size), last, sealed);
        out += sealed;
        offset += size;
        if (last)
            break;
    } while (true);
    return out;
}

// One 512-byte ustar header; `size` above the octal field's range is written base-256.
inline QByteArray tarHeader(const QByteArray &name, char type, int mode, qint64 size,
                            const QByteArray &linkName = {})
{
    QByteArray header(512, '\0');
    std::memcpy(header.data(), name.constData(), std::min<qsizetype>(name.size(), 100));
    qsnprintf(header.data() + 100, 8, "%07o", mode);
    qsnprintf(header.data() + 108, 8, "%07o", 0);
    qsnprintf(header.data() + 116, 8, "%07o", 0);
    if (size < 077777777777LL) {
        qsnprintf(header.data() + 124, 12, "%011llo", static_cast<unsigned long long>(size));
    } else {
        // The high bit marks a base-256 number, stored big-endian and ending at byte 135. For 8
        // GiB (2^33), i = 4 puts 2 into header[131] and the other number bytes stay zero.
        header[124] = char(0x80);
        for (int i = 0; i < 8; ++i)
            header[135 - i] = char((size >> (8 * i)) & 0xFF);
    }
    qsnprintf(header.data() + 136, 12, "%011o", 0);
    header[156] = type;
    std::memcpy(header.data() + 157, linkName.constData(), std::min<qsizetype>(linkName.size(), 100));
    // The literal is split because "\000" would be read as a single octal escape.
    std::memcpy(header.data() + 257, "ustar\0" "00", 8);
    if (type == '3' || type == '4') {
        qsnprintf(header.data() + 329, 8, "%07o", 1);
        qsnprintf(header.data() + 337, 8, "%07o", 3);
    }
    // The checksum counts its own field as spaces, so it must come after every other field is
    // written. A test that edits the header later has to recompute it.
    std::memset(header.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : header)
        sum += static_cast<unsigned char>(c);
    qsnprintf(header.data() + 148, 8, "%06o", sum);
    header[154] = '\0';
    header[155] = ' ';
    return header;
}

inline QByteArray tarFile(const QByteArray &name, const QByteArray &content, int mode = 0644)
{
    QByteArray out = tarHeader(name, '0', mode, content.size()) + content;
    // Pads to whole 512-byte blocks: 3000 bytes leave 440 in the last block and get 72 zeros. The
    // outer remainder keeps 1024 bytes from getting a needless extra block.
    out += QByteArray((512 - content.size() % 512) % 512, '\0');
    return out;
}

inline QByteArray tarEnd()
{
    return QByteArray(1024, '\0');
}

} // namespace mivra::test
