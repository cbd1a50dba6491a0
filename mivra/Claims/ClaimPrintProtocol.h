#pragma once

namespace mivra {

// How the application hands a claim to its print process: the same executable, started with
// `argument`, reads the PDF from its standard input (a patient's data never goes through a file),
// shows the desktop's print dialog and answers with its exit status.
namespace ClaimPrintProtocol {

inline constexpr char argument[] = "--print-claim";
// Followed by the language of the application's texts ("es", "en_US").
inline constexpr char languageOption[] = "--language";
// Followed by the X11 id of the window the dialog stands over.
inline constexpr char transientForOption[] = "--transient-for";
// The environment variable with the claim's PDF file name, which the dialog's PDF printer offers
// to write. Not an argument: the name holds the patient's, and any user can list arguments.
inline constexpr char fileNameVariable[] = "MIVRA_CLAIM_FILE_NAME";

// Exit statuses. None is 0 or 1: a program that is not the print process (or an exit on the way)
// must never read as a printed claim.
enum Status : int { printed = 40, cancelled = 41, failed = 42 };

} // namespace ClaimPrintProtocol
} // namespace mivra
