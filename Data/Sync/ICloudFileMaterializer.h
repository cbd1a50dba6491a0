#pragma once

#include <QString>

namespace mivra {

class DatabasePool;

// Files travel between devices inside their rows (`icloudFilePayload`, the stored file's sealed
// bytes). A device that received such a row writes the payload out at the row's storage path
// under its own folder, where the file store expects it. Both tables follow one algorithm.
namespace ICloudFileMaterializer {

enum class Table { visitAttachments, insuranceInvoices };

// Writes every payload of `table` whose file under
// `filesRoot` is missing or holds other bytes (compared byte by byte when the sizes agree); each
// file is read from its row and written a piece at a time, and each write is atomic. A storage path that would leave `filesRoot` is refused and logged with the
// row's id only. Returns how many files were due but not written (refused paths included).
// Throws SQLite::Exception when the list of rows cannot be read.
int materialize(DatabasePool &database, Table table, const QString &filesRoot);

} // namespace ICloudFileMaterializer

namespace VisitAttachmentICloudMaterializer {
// Attachments, under the file store's attachments folder.
int materialize(DatabasePool &database, const QString &filesRoot);
} // namespace VisitAttachmentICloudMaterializer

namespace InsuranceInvoiceICloudMaterializer {
// Invoices, under the file store's insurance-invoices folder.
int materialize(DatabasePool &database, const QString &filesRoot);
} // namespace InsuranceInvoiceICloudMaterializer

} // namespace mivra
