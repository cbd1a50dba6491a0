/*
 * Pins the log text that SafeErrorDescription makes from many kinds of errors. describe names an
 * error by its type, case or code, then follows its causes and joins the parts with an arrow, four
 * parts at the most. Messages of other components, file names and row values are expected to be
 * left out, while SQLite messages are kept. rowDecodingSummary starts from a finished description
 * text and picks out only the kind, type, column and index.
 */
#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CipherError.h"
#include "Crypto/RecoveryPhrase.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/RowDecodingError.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/CodingError.h"
#include "Infrastructure/FileError.h"
#include "Infrastructure/PosixError.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <SQLiteCpp/Exception.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace mivra;

namespace {

// The escape is a left arrow. It stands between an error and its cause, with the outer error
// first.
const QString arrow = QStringLiteral(" \u2190 ");

namespace Sample {
// An error of some other component, carrying user data in its message.
struct ExportFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
} // namespace Sample

TEST(SafeErrorDescriptionTest, FileErrorWithItsPosixCause)
{
    const FileError error(FileError::Code::fileReadNoSuchFile, std::make_exception_ptr(PosixError(2)));
    EXPECT_EQ(SafeErrorDescription::describe(error),
              QStringLiteral("CocoaError fileReadNoSuchFile (260)") + arrow +
                  QStringLiteral("POSIXError 2 (No such file or directory)"));
}

TEST(SafeErrorDescriptionTest, UnnamedFileCodeIsCalledCode)
{
    // 9999 has no named constant, so the word code takes the place of the name and the number
    // alone identifies the error.
    EXPECT_EQ(SafeErrorDescription::describe(FileError(9999)), QStringLiteral("CocoaError code (9999)"));
}

TEST(SafeErrorDescriptionTest, ChainStopsAfterFourDescriptions)
{
    // Four file errors are wrapped around one POSIX error, which makes five links. Four
    // descriptions need three arrows, so the innermost error is cut off.
    std::exception_ptr chain = std::make_exception_ptr(PosixError(5));
    for (int i = 0; i < 4; ++i)
        chain = std::make_exception_ptr(FileError(FileError::Code::fileWriteUnknown, chain));
    const QString text = SafeErrorDescription::describe(chain);
    EXPECT_EQ(text.count(arrow), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("POSIXError")));
}

TEST(SafeErrorDescriptionTest, StandardNestedExceptionsFormAChainToo)
{
    try {
        try {
            throw PosixError(13);
        } catch (...) {
            // throw_with_nested throws a library type derived from both ExportFailure and
            // std::nested_exception, with the POSIX error captured in it. The text must still say
            // ExportFailure, follow the captured cause and leave out the path in the message.
            std::throw_with_nested(Sample::ExportFailure("could not write /home/ana/Maria.pdf"));
        }
    } catch (const std::exception &error) {
        EXPECT_EQ(SafeErrorDescription::describe(error),
                  QStringLiteral("ExportFailure") + arrow + QStringLiteral("POSIXError 13 (Permission denied)"));
    }
}

TEST(SafeErrorDescriptionTest, AppErrorCaseWithItsWrappedCause)
{
    // The constraint message names a table and a column but no stored value, and it is expected in
    // full.
    const AppError error = AppError::databaseError(
        std::make_exception_ptr(SQLite::Exception("UNIQUE constraint failed: patientRecord.id", 19)));
    EXPECT_EQ(SafeErrorDescription::describe(error),
              QStringLiteral("AppError.databaseError") + arrow +
                  QStringLiteral("SQLite error 19: UNIQUE constraint failed: patientRecord.id"));
}

TEST(SafeErrorDescriptionTest, AccessLayerAndSystemErrors)
{
    EXPECT_EQ(SafeErrorDescription::describe(SQLite::Exception("no such table: visits", 1)),
              QStringLiteral("SQLite error 1: no such table: visits"));

    // The exception carries a message and a path with a person's name in it; only its error code
    // may reach the text.
    const std::filesystem::filesystem_error fsError("copy failed", "/home/ana/Maria Perez.jpg",
                                                    std::make_error_code(std::errc::no_space_on_device));
    const QString text = SafeErrorDescription::describe(fsError);
    // Only the start is compared, because the wording for error 28 comes from the system.
    EXPECT_TRUE(text.startsWith(QStringLiteral("POSIXError 28 ("))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Maria")));
}

TEST(SafeErrorDescriptionTest, DatabaseLayerErrorsLeaveRowValuesAndMessagesOut)
{
    // The table name is passed in as well, but the expected text holds only the kind and the
    // column.
    const RowDecodingError rowError(RowDecodingError::Kind::valueMismatch, QStringLiteral("patientRecord"),
                                    QStringLiteral("birthDate"));
    EXPECT_EQ(SafeErrorDescription::describe(rowError), QStringLiteral("RowDecodingError valueMismatch column=\"birthDate\""));

    const RowDecodingError missing(RowDecodingError::Kind::keyNotFound, QString(), QStringLiteral("visit\"Type"));
    // The quote inside the column name comes out with a backslash, so it cannot be taken for the
    // end of the quoted name. The table is empty here and nothing is printed for it.
    EXPECT_EQ(SafeErrorDescription::describe(missing), QStringLiteral("RowDecodingError keyNotFound column=\"visit\\\"Type\""));

    // The cause is an error of another component whose message quotes a row value, so the chain
    // may name its type but not repeat its message.
    const AppDatabaseProvider::DatabaseError providerError(
        AppDatabaseProvider::DatabaseError::Kind::migrationFailed,
        std::make_exception_ptr(Sample::ExportFailure("UNIQUE failed for 'Maria Perez'")));
    EXPECT_EQ(SafeErrorDescription::describe(providerError),
              QStringLiteral("DatabaseError.migrationFailed") + arrow + QStringLiteral("ExportFailure"));
}

// The unknown word of a recovery phrase and the detail text of the cipher library are passed in
// and must not come out. Types nested in a class appear under their own name, without the outer
// class.
TEST(SafeErrorDescriptionTest, EnumerationErrorsGiveTypeAndCaseWithoutTheirValues)
{
    EXPECT_EQ(SafeErrorDescription::describe(AttachmentCrypto::CryptoError(AttachmentCrypto::CryptoError::Code::badFormat)),
              QStringLiteral("CryptoError.badFormat"));
    EXPECT_EQ(SafeErrorDescription::describe(
                  RecoveryPhrase::PhraseError(RecoveryPhrase::PhraseError::Code::unknownWord, QStringLiteral("secretword"))),
              QStringLiteral("PhraseError.unknownWord"));
    EXPECT_EQ(SafeErrorDescription::describe(CipherError(CipherError::Code::libraryFailure, "EVP_DecryptFinal_ex: bad")),
              QStringLiteral("CipherError.libraryFailure"));
}

TEST(SafeErrorDescriptionTest, OtherErrorsAreNamedByTheirTypeAlone)
{
    // The namespace is dropped along with the message, so only the bare type name remains.
    EXPECT_EQ(SafeErrorDescription::describe(Sample::ExportFailure("Maria Perez")), QStringLiteral("ExportFailure"));
    // An int can be thrown too, but it is no std::exception and so gets the general name.
    EXPECT_EQ(SafeErrorDescription::describe(std::make_exception_ptr(42)), QStringLiteral("UnknownError"));
}

// Holds the parts of one CodingError and its summary. The path leads from the root to the failing
// place as member names and element indexes; only the keyNotFound row fills missingKey.
struct CodingCase {
    CodingError::Direction direction;
    CodingError::Kind kind;
    QList<CodingError::Key> path;
    const char *missingKey;
    const char *expected;
};

void PrintTo(const CodingCase &c, std::ostream *os)
{
    *os << c.expected;
}

class CodingErrorDescriptionTest : public ::testing::TestWithParam<CodingCase>
{
};

TEST_P(CodingErrorDescriptionTest, SummarisesKindAndPath)
{
    const CodingCase &c = GetParam();
    const CodingError error(c.direction, c.kind, c.path, QString::fromUtf8(c.missingKey));
    EXPECT_EQ(SafeErrorDescription::describe(error), QString::fromUtf8(c.expected));
}

using D = CodingError::Direction;
using K = CodingError::Kind;
using Key = CodingError::Key;

// Members are joined by a dot and indexes stand in brackets, so items, 0 and name give
// items[0].name. A missing key appears in parentheses and is not part of the path. An empty path
// prints a root marker, while the kind other gives unknown and drops the path even when there is
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodingErrorDescriptionTest,
    ::testing::Values(
        CodingCase{D::decoding, K::dataCorrupted, {}, "", "DecodingError.dataCorrupted at <root>"},
        CodingCase{D::decoding, K::keyNotFound, {Key::member("items"), Key::element(0)}, "visitId",
                   "DecodingError.keyNotFound(visitId) at items[0]"},
        CodingCase{D::decoding, K::typeMismatch, {Key::member("items"), Key::element(0), Key::member("name")}, "",
                   "DecodingError.typeMismatch at items[0].name"},
        CodingCase{D::decoding, K::valueNotFound, {Key::element(2)}, "", "DecodingError.valueNotFound at [2]"},
        CodingCase{D::decoding, K::other, {Key::member("a")}, "", "DecodingError.unknown"},
        CodingCase{D::encoding, K::invalidValue, {Key::member("amount")}, "", "EncodingError.invalidValue at amount"},
        CodingCase{D::encoding, K::other, {}, "", "EncodingError.unknown"}));

TEST(SafeErrorDescriptionTest, RowDecodingSummaryKeepsOnlyTypeColumnAndIndex)
{
    // The person's name occurs twice, as the value and inside the row, and neither may appear in
    // the result. The escaped quote in the column name must not end the name early, and the escape
    // is kept in the summary.
    const QString description = QStringLiteral(
        "could not decode Date from database value \"Maria Perez\" - column: \"birth\\\"Date\", column index: 7, "
        "row: [id:\"3f2b\" name:\"Maria Perez\"]");
    EXPECT_EQ(SafeErrorDescription::rowDecodingSummary(description),
              QStringLiteral("RowDecodingError valueMismatch type=Date column=\"birth\\\"Date\" index=7"));

    // This shape has no type and no index, so the summary leaves both out instead of printing
    // empty fields.
    EXPECT_EQ(SafeErrorDescription::rowDecodingSummary(
                  QStringLiteral("column not found: \"visitType\" - row: [name:\"Ana\"]")),
              QStringLiteral("RowDecodingError keyNotFound column=\"visitType\""));
    // A text of unknown shape gives the bare type name, so no part of it is copied into the log.
    EXPECT_EQ(SafeErrorDescription::rowDecodingSummary(QStringLiteral("something else")),
              QStringLiteral("RowDecodingError"));
}

} // namespace
