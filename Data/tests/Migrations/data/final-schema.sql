-- The schema every database reaches once all migrations have run: the tables, their column
-- order, types, constraints and defaults, and their indexes. Compared structurally (column by
-- column, key by key, index by index), so quoting and spacing here do not matter.

CREATE TABLE patientRecord (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    createdAt DATE NOT NULL,
    updatedAt DATE NOT NULL,
    visitCount INTEGER NOT NULL,
    lastVisitDate DATE,
    contactIdentifier TEXT,
    memberId TEXT,
    birthDate DATETIME,
    sex TEXT,
    identificationNumber TEXT,
    socialSecurityNumber TEXT,
    phone TEXT,
    mobile TEXT,
    email TEXT,
    address TEXT,
    neighborhood TEXT,
    city TEXT,
    mostRecentInsurer TEXT,
    mostRecentVisitType TEXT,
    insuranceDefaultsJSON TEXT NOT NULL DEFAULT '{}'
);
CREATE INDEX idx_patientRecord_name ON patientRecord(name COLLATE NOCASE);
CREATE INDEX idx_patientRecord_lastVisitDate ON patientRecord(lastVisitDate);

CREATE TABLE visitRecord (
    id TEXT PRIMARY KEY,
    patientId TEXT NOT NULL,
    date DATE NOT NULL,
    notes TEXT NOT NULL,
    createdAt DATE NOT NULL,
    updatedAt DATE NOT NULL,
    visitType TEXT NOT NULL DEFAULT 'Consultation',
    insurer TEXT,
    FOREIGN KEY(patientId) REFERENCES patientRecord(id) ON DELETE CASCADE
);
CREATE INDEX visitRecord_new_on_date ON visitRecord(date);
CREATE INDEX visitRecord_newest_of_patient ON visitRecord(patientId, date, id, visitType, insurer);

CREATE TABLE visit_revisions (
    id TEXT PRIMARY KEY NOT NULL,
    visitId TEXT NOT NULL REFERENCES visitRecord(id) ON DELETE CASCADE,
    date DATE NOT NULL,
    richNotes TEXT NOT NULL,
    createdAt DATETIME NOT NULL,
    changeType TEXT NOT NULL
);
CREATE INDEX idx_visit_revisions_visitId_createdAt ON visit_revisions(visitId, createdAt);

CREATE TABLE visit_attachments (
    id TEXT PRIMARY KEY NOT NULL,
    visitId TEXT NOT NULL REFERENCES visitRecord(id) ON DELETE CASCADE,
    filename TEXT NOT NULL,
    fileSize INTEGER NOT NULL,
    contentType TEXT NOT NULL,
    createdAt DATETIME NOT NULL,
    storagePath TEXT NOT NULL,
    isInternal BOOLEAN NOT NULL DEFAULT 0,
    kind TEXT NOT NULL DEFAULT 'general',
    patientId TEXT NOT NULL DEFAULT '',
    icloudFilePayload BLOB
);
CREATE INDEX idx_visit_attachments_visitId ON visit_attachments(visitId);
CREATE INDEX idx_visit_attachments_kind ON visit_attachments(kind);
CREATE INDEX idx_visit_attachments_patientId ON visit_attachments(patientId);

CREATE TABLE insurance_invoices (
    id TEXT PRIMARY KEY NOT NULL,
    filename TEXT NOT NULL,
    fileSize INTEGER NOT NULL,
    contentType TEXT NOT NULL,
    storagePath TEXT NOT NULL,
    attachedAt DATETIME NOT NULL,
    status TEXT NOT NULL,
    linkedPatientId TEXT REFERENCES patientRecord(id) ON DELETE SET NULL,
    linkedVisitId TEXT REFERENCES visitRecord(id) ON DELETE SET NULL,
    insurer TEXT,
    patientName TEXT,
    memberId TEXT,
    serviceDate DATETIME,
    amountClaimed DOUBLE,
    visitType TEXT,
    rawOCRText TEXT,
    updatedAt DATETIME NOT NULL,
    formDataJSON TEXT,
    insurerId TEXT,
    submissionStatus TEXT,
    claimReportId TEXT,
    reviewAuthorizedAt DATETIME,
    fieldConfidenceJSON TEXT,
    fieldProvenanceJSON TEXT,
    icloudFilePayload BLOB
);
CREATE INDEX idx_insurance_invoices_attachedAt ON insurance_invoices(attachedAt);
CREATE INDEX idx_insurance_invoices_linkedVisitId ON insurance_invoices(linkedVisitId);
CREATE INDEX idx_insurance_invoices_linkedPatientId ON insurance_invoices(linkedPatientId);
CREATE INDEX idx_insurance_invoices_claimReportId ON insurance_invoices(claimReportId);

CREATE TABLE provider_profile (
    id TEXT PRIMARY KEY NOT NULL,
    doctorName TEXT NOT NULL,
    specialty TEXT NOT NULL,
    identificationNumber TEXT NOT NULL,
    taxRegistryId TEXT NOT NULL,
    healthProviderName TEXT NOT NULL,
    signatureImageData BLOB,
    insurerProviderCodesJSON TEXT NOT NULL,
    updatedAt DATETIME NOT NULL,
    medicalLicenseNumber TEXT NOT NULL DEFAULT '',
    clinicPhone TEXT NOT NULL DEFAULT '',
    fiscalReceiptNumber TEXT NOT NULL DEFAULT '',
    stampImageData BLOB,
    acceptedInsurersJSON TEXT NOT NULL DEFAULT '',
    visitTypePricesJSON TEXT NOT NULL DEFAULT '{}',
    fiscalReceiptSequence INTEGER NOT NULL DEFAULT 0,
    insurerDoctorCodesJSON TEXT NOT NULL DEFAULT '{}'
);

CREATE TABLE action_items (
    id TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL,
    status TEXT NOT NULL,
    patientId TEXT REFERENCES patientRecord(id) ON DELETE CASCADE,
    visitId TEXT REFERENCES visitRecord(id) ON DELETE CASCADE,
    targetType TEXT,
    targetId TEXT,
    dueAt DATETIME NOT NULL,
    snoozedUntil DATETIME,
    notifiedAt DATETIME,
    completedAt DATETIME,
    dismissedAt DATETIME,
    createdAt DATETIME NOT NULL,
    updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_action_items_status_dueAt ON action_items(status, dueAt);
CREATE INDEX idx_action_items_patientId ON action_items(patientId);
CREATE INDEX idx_action_items_visitId ON action_items(visitId);
CREATE INDEX idx_action_items_kind ON action_items(kind);

CREATE TABLE recordings (
    id TEXT PRIMARY KEY NOT NULL,
    patientId TEXT,
    targetType TEXT,
    targetId TEXT,
    deviceId TEXT NOT NULL,
    status TEXT NOT NULL,
    startedAt DATETIME NOT NULL,
    endedAt DATETIME,
    storagePath TEXT,
    fileSizeBytes INTEGER NOT NULL DEFAULT 0,
    transcriptContent TEXT,
    transcriptLanguage TEXT,
    retentionOverride TEXT,
    retryCount INTEGER NOT NULL DEFAULT 0,
    createdAt DATETIME NOT NULL,
    updatedAt DATETIME NOT NULL,
    capturedOnPlatform TEXT NOT NULL DEFAULT 'macOS'
);
CREATE INDEX idx_recordings_startedAt ON recordings(startedAt);
CREATE INDEX idx_recordings_status ON recordings(status);
CREATE INDEX idx_recordings_patientId ON recordings(patientId);
CREATE INDEX idx_recordings_targetId ON recordings(targetId);

CREATE TABLE recording_audio_payloads (
    id TEXT PRIMARY KEY NOT NULL REFERENCES recordings(id) ON DELETE CASCADE,
    icloudFilePayload BLOB
);

CREATE TABLE clinicalTimeline (
    id TEXT PRIMARY KEY NOT NULL,
    patientId TEXT NOT NULL REFERENCES patientRecord(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    referenceDate DATETIME NOT NULL,
    targetDate DATETIME,
    completedAt DATETIME,
    createdAt DATETIME NOT NULL,
    updatedAt DATETIME NOT NULL,
    note TEXT,
    customMode TEXT,
    customMilestones TEXT NOT NULL DEFAULT '[]',
    customRecurrenceRule TEXT,
    reminderCategory TEXT
);
CREATE INDEX IF NOT EXISTS idx_clinicalTimeline_patient_type_open ON clinicalTimeline (patientId, type)
    WHERE completedAt IS NULL;

CREATE TABLE claim_reports (
    id TEXT PRIMARY KEY NOT NULL,
    insurer TEXT NOT NULL,
    periodStart DATETIME NOT NULL,
    status TEXT NOT NULL,
    claimCount INTEGER NOT NULL,
    amountClaimed DOUBLE NOT NULL,
    amountPaid DOUBLE,
    reconciliationNote TEXT,
    sentAt DATETIME NOT NULL,
    updatedAt DATETIME NOT NULL,
    dueDate DATETIME,
    dueDateRule TEXT
);
CREATE INDEX idx_claim_reports_insurer_period ON claim_reports(insurer, periodStart);

CREATE TABLE custom_timeline_templates (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    mode TEXT NOT NULL,
    milestones TEXT NOT NULL,
    recurrenceRule TEXT,
    createdAt DATETIME NOT NULL,
    updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_custom_timeline_templates_name ON custom_timeline_templates(name);

-- The patients whose visit summary waits for the end of a batch applied from the server, and the
-- row that makes the summary triggers wait while the batch is applied; both empty between batches.
CREATE TABLE patientSummaryDeferral (deferring INTEGER PRIMARY KEY CHECK (deferring = 1));
CREATE TABLE patientSummaryPending (patientId TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;
