/*
 * Checks the lookups between file extensions, MIME types, file contents and uniform type
 * identifiers, and the conformance between identifiers. A table of extensions covers the known
 * types, and single tests cover unknown ones and fallbacks. The last two tests mirror each other:
 * forFile() trusts the name before the bytes, forFileContent() the bytes before the name.
 */
#include "Files/ContentType.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// One row of the table: an extension, the identifier it must give, and whether that identifier
// counts as an image or as audio.
struct ExtensionCase {
    const char *extension;
    const char *identifier;
    bool image;
    bool audio;
};

class ContentTypeExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ContentTypeExtensionTest, ExtensionDeclaresTypeAndItsKind)
{
    const ExtensionCase c = GetParam();
    // The table mixes cases, such as jpg with JPEG and HEIC, so this lookup has to ignore case.
    const auto type = ContentType::forExtension(QString::fromLatin1(c.extension));
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(*type, QString::fromLatin1(c.identifier));
    EXPECT_EQ(ContentType::isImage(*type), c.image);
    EXPECT_EQ(ContentType::isAudio(*type), c.audio);
    EXPECT_TRUE(ContentType::conforms(*type, QStringLiteral("public.data")));
}

// The last argument names the cases by index and extension, such as 1_JPEG. The index keeps names
// unique, and gtest accepts only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Table, ContentTypeExtensionTest,
                         ::testing::Values(ExtensionCase{"jpg", "public.jpeg", true, false},
                                           ExtensionCase{"JPEG", "public.jpeg", true, false},
                                           ExtensionCase{"png", "public.png", true, false},
                                           ExtensionCase{"gif", "com.compuserve.gif", true, false},
                                           ExtensionCase{"HEIC", "public.heic", true, false},
                                           ExtensionCase{"tif", "public.tiff", true, false},
                                           ExtensionCase{"pdf", "com.adobe.pdf", false, false},
                                           ExtensionCase{"txt", "public.plain-text", false, false},
                                           ExtensionCase{"CAF", "com.apple.coreaudio-format", false, true},
                                           ExtensionCase{"m4a", "public.mpeg-4-audio", false, true},
                                           ExtensionCase{"wav", "com.microsoft.waveform-audio", false, true}),
                         [](const auto &info) { return std::to_string(info.index) + "_" + info.param.extension; });

TEST(ContentTypeTest, ConformanceIsSpecificAndUnknownTypesConformOnlyToThemselves)
{
    EXPECT_TRUE(ContentType::isPNG(QStringLiteral("public.png")));
    EXPECT_FALSE(ContentType::isPNG(QStringLiteral("public.jpeg")));
    EXPECT_FALSE(ContentType::isGIF(QStringLiteral("public.png")));
    EXPECT_TRUE(ContentType::isCoreAudioFormat(QStringLiteral("com.apple.coreaudio-format")));
    EXPECT_FALSE(ContentType::isCoreAudioFormat(QStringLiteral("public.mpeg-4-audio")));
    // Starts like public.image but is no image, so conformance cannot be a comparison of prefixes.
    EXPECT_FALSE(ContentType::isImage(QStringLiteral("public.image.fake")));
    // An unknown identifier conforms to itself but not even to public.data, and an empty one does
    // not conform to itself either.
    EXPECT_TRUE(ContentType::conforms(QStringLiteral("dyn.abc"), QStringLiteral("dyn.abc")));
    EXPECT_FALSE(ContentType::conforms(QStringLiteral("dyn.abc"), QStringLiteral("public.data")));
    EXPECT_FALSE(ContentType::conforms(QString(), QString()));
    // No fallback here: the caller decides what an unknown extension means, as the attachment
    // service does by recording public.data.
    EXPECT_FALSE(ContentType::forExtension(QStringLiteral("xyz123")).has_value());
    EXPECT_FALSE(ContentType::forExtension(QString()).has_value());
}

TEST(ContentTypeTest, MapsToAndFromMimeTypes)
{
    EXPECT_EQ(ContentType::mimeType(QStringLiteral("public.jpeg")), QStringLiteral("image/jpeg"));
    EXPECT_EQ(ContentType::mimeType(QStringLiteral("com.apple.coreaudio-format")), QStringLiteral("audio/x-caf"));
    // This direction has an answer for unknown types, the generic octet stream, while
    // forMimeType() returns an empty optional for them.
    EXPECT_EQ(ContentType::mimeType(QStringLiteral("dyn.unknown")), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(ContentType::forMimeType(QStringLiteral("image/jpeg")), QStringLiteral("public.jpeg"));
    EXPECT_EQ(ContentType::forMimeType(QStringLiteral("application/pdf")), QStringLiteral("com.adobe.pdf"));
    // An alias of the MIME database finds the same type.
    EXPECT_EQ(ContentType::forMimeType(QStringLiteral("audio/wav")), QStringLiteral("com.microsoft.waveform-audio"));
    EXPECT_FALSE(ContentType::forMimeType(QStringLiteral("application/x-nothing-known")).has_value());
    // Both jpg and jpeg lead to public.jpeg, so the way back has to settle on one of them.
    EXPECT_EQ(ContentType::preferredExtension(QStringLiteral("public.jpeg")), QStringLiteral("jpg"));
}

TEST(ContentTypeTest, FileTypeComesFromItsNameThenFromItsContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name wins even when the content says otherwise.
    QFile named(dir.filePath(QStringLiteral("scan.jpg")));
    ASSERT_TRUE(named.open(QIODevice::WriteOnly));
    named.write("%PDF-1.4\n");
    // Closing writes the buffered bytes out; until then forFile() could find an empty file.
    named.close();
    EXPECT_EQ(ContentType::forFile(named.fileName()), QStringLiteral("public.jpeg"));

    // Without an extension the name says nothing, so the PDF header has to decide.
    QFile unnamed(dir.filePath(QStringLiteral("document")));
    ASSERT_TRUE(unnamed.open(QIODevice::WriteOnly));
    unnamed.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
    unnamed.close();
    EXPECT_EQ(ContentType::forFile(unnamed.fileName()), QStringLiteral("com.adobe.pdf"));

    // The file does not exist, yet its extension is enough. With neither extension nor content
    // there is no answer.
    EXPECT_EQ(ContentType::forFile(dir.filePath(QStringLiteral("missing.caf"))),
              QStringLiteral("com.apple.coreaudio-format"));
    EXPECT_FALSE(ContentType::forFile(dir.filePath(QStringLiteral("missing"))).has_value());
}

// Files brought in from outside are what their bytes say; the name only speaks for bytes the
// table knows nothing of, or for a file that is gone.
TEST(ContentTypeTest, FileContentTypeComesFromItsBytesThenFromItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The local QFile closes when the lambda returns, so the bytes are on disk before
    // forFileContent() opens the path.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
    // The same contradiction as in the test above, a PDF named scan.jpg, with the opposite
    // outcome.
    EXPECT_EQ(ContentType::forFileContent(write(QStringLiteral("scan.jpg"), pdf)), QStringLiteral("com.adobe.pdf"));
    EXPECT_EQ(ContentType::forFileContent(write(QStringLiteral("scan.PDF"), pdf)), QStringLiteral("com.adobe.pdf"));
    // The PNG signature alone, 8 bytes, outweighs the pdf extension.
    EXPECT_EQ(ContentType::forFileContent(write(QStringLiteral("photo.pdf"), QByteArray("\x89PNG\r\n\x1a\n", 8))),
              QStringLiteral("public.png"));
    // With no bytes to read the extension answers, and with no extension either the result is
    // empty.
    EXPECT_EQ(ContentType::forFileContent(dir.filePath(QStringLiteral("missing.pdf"))), QStringLiteral("com.adobe.pdf"));
    EXPECT_FALSE(ContentType::forFileContent(dir.filePath(QStringLiteral("missing"))).has_value());
}

} // namespace
