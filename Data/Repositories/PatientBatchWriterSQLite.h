#pragma once

#include "Repositories/PatientBatchWriter.h"

#include <memory>

namespace mivra {

class DatabasePool;

// PatientBatchWriter over the shared database writer.
class PatientBatchWriterSQLite : public PatientBatchWriter
{
public:
    explicit PatientBatchWriterSQLite(std::shared_ptr<DatabasePool> db);

    void write(const PatientImportBatch &batch) override;
    void writePractice(const PracticeImportBatch &batch) override;
    void inOneTransaction(const std::function<void(Transaction &)> &body) override;

private:
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
