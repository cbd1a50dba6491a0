/*
 * Checks the texts an AppError shows to people and the one it gives to logs. Errors are built
 * through the static factories and read back as description, id and recovery suggestion, while
 * SafeErrorDescription turns an error into its case name without the payload. The Spanish test
 * installs a translation catalogue and must uninstall it, since the other tests expect English.
 */
#include "Infrastructure/AppError.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Infrastructure/TranslationCatalogue.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mivra;

namespace {

// Packs the message as an exception_ptr, the form in which the factories take a cause, so callers
// need no try block.
std::exception_ptr failure(const char *message)
{
    return std::make_exception_ptr(std::runtime_error(message));
}

TEST(AppErrorTest, DescriptionsCarryTheirPayloadText)
{
    EXPECT_EQ(AppError::databaseError(failure("disk I/O error")).errorDescription(),
              QStringLiteral("Database error: disk I/O error"));
    EXPECT_EQ(AppError::importFailed(QStringLiteral("bad header")).errorDescription(),
              QStringLiteral("Import failed: bad header"));
    // An empty detail leaves the prefix with its trailing space; no other text takes its place.
    EXPECT_EQ(AppError::importFailed({}).errorDescription(), QStringLiteral("Import failed: "));
}

TEST(AppErrorTest, IdIsTheDescriptionSoEqualDescriptionsShareAnAlert)
{
    // The attachment text leaves its cause out, so a and b share an id. A database error puts the
    // cause into its text, so x and y get different ids.
    EXPECT_EQ(AppError::attachmentError(failure("a")).id(), AppError::attachmentError(failure("b")).id());
    EXPECT_EQ(AppError::attachmentError(failure("a")).id(), QStringLiteral("Could not add attachment"));
    EXPECT_EQ(AppError::databaseError(failure("x")).id(), AppError::databaseError(failure("x")).id());
    EXPECT_NE(AppError::databaseError(failure("x")).id(), AppError::databaseError(failure("y")).id());
}

TEST(AppErrorTest, EveryCaseHasADescriptionAndASuggestion)
{
    const AppError errors[] = {
        AppError::databaseError(failure("x")), AppError::importFailed(QStringLiteral("x")),
        AppError::attachmentError(failure("x")), AppError::patientNotFound(), AppError::visitNotFound(),
        AppError::invalidPatientName(), AppError::fileReadError(),
    };
    for (const AppError &error : errors) {
        EXPECT_FALSE(error.errorDescription().isEmpty());
        EXPECT_FALSE(error.recoverySuggestion().isEmpty());
    }
    EXPECT_EQ(AppError::visitNotFound().recoverySuggestion(), QStringLiteral("Please try again."));
}

TEST(AppErrorTest, SpanishTextsWhenTheCatalogueIsInstalled)
{
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish)));
    // The wrapped cause is itself an AppError, so the prefix and the inner text must both come out
    // in Spanish.
    const AppError error = AppError::databaseError(std::make_exception_ptr(AppError::patientNotFound()));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Error de base de datos: Paciente no encontrado"));
    EXPECT_EQ(AppError::visitNotFound().recoverySuggestion(), QStringLiteral("Intente de nuevo."));
    TranslationCatalogue::uninstall();
    // English returns as soon as the catalogue is gone, which later tests in the same process rely
    // on.
    EXPECT_EQ(AppError::visitNotFound().errorDescription(), QStringLiteral("Visit not found"));
}

TEST(AppErrorTest, LogsAsItsCaseWithoutThePayloadText)
{
    // The payload is a file name with a person's name in it. The description for the screen
    // carries such a payload, but the log text must not.
    const AppError error = AppError::importFailed(QStringLiteral("Maria Perez.mivra"));
    EXPECT_EQ(SafeErrorDescription::describe(error), QStringLiteral("AppError.importFailed"));
}

} // namespace
