// The leak check's suppressions for the sanitized executable (test programs keep their own).

// PDFium, inside QtPdf, keeps a few allocations of a failed load for the whole process: the print
// process ends right after a claim it could not open.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}
