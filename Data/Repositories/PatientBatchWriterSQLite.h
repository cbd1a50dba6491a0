#pragma once

#include "Repositories/PatientBatchWriter.h"

#include <QString>

#include <memory>
#include <optional>

namespace mivra {

class DatabasePool;

// PatientBatchWriter over the shared database writer. With the store's folders, each imported
// attachment and invoice also gets its stored file as its row's file payload, in the same batch, so
// that synchronisation carries imported files to the practice's other computers as it carries added
// ones.
class PatientBatchWriterSQLite : public PatientBatchWriter
{
public:
    struct StoredFileFolders {
        QString attachments;
        QString insuranceInvoices;
    };

    explicit PatientBatchWriterSQLite(std::shared_ptr<DatabasePool> db, std::optional<StoredFileFolders> folders = {});

    void write(const PatientImportBatch &batch) override;
    void writePractice(const PracticeImportBatch &batch) override;
    void inOneTransaction(const std::function<void(Transaction &)> &body) override;

private:
    std::shared_ptr<DatabasePool> m_db;
    std::optional<StoredFileFolders> m_folders;
};

} // namespace mivra
