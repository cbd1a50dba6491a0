#pragma once

#include "ClaimForms/InsurerFormTemplate.h"
#include "Domain/ClaimFieldKey.h"
#include "Domain/ClaimLineItem.h"
#include "Domain/VisitType.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace mivra {

// The claim-form fields the doctor edits by hand: their labels, input kinds, editor sections and
// fixed choices, and what the editor derives from an insurer's form template (sections and fields
// in the paper form's reading order, the form's checkbox choices, the line-item columns, the
// form's own choice for a visit type). Tables are built once (thread-safe); labels are translated
// with the language current at that moment.
namespace ClaimFieldCatalog {

enum class InputKind { text, multiline, amount, date, toggle, picker };
enum class SectionKind { policy, service, hospitalization, amounts, provider };

} // namespace ClaimFieldCatalog

template <>
struct StoredCases<ClaimFieldCatalog::SectionKind> {
    using SectionKind = ClaimFieldCatalog::SectionKind;
    static constexpr StoredCase<SectionKind> cases[] = {
        {SectionKind::policy, u"policy"},
        {SectionKind::service, u"service"},
        {SectionKind::hospitalization, u"hospitalization"},
        {SectionKind::amounts, u"amounts"},
        {SectionKind::provider, u"provider"},
    };
};

namespace ClaimFieldCatalog {

using mivra::toText;
// The translated section title.
QString title(SectionKind kind);

struct Option {
    QString value;
    QString label;
    friend bool operator==(const Option &, const Option &) = default;
};

struct Spec {
    QString label;
    InputKind kind = InputKind::text;
    SectionKind section = SectionKind::policy;
    std::optional<QList<Option>> staticOptions;
    friend bool operator==(const Spec &, const Spec &) = default;
};

struct EditorField {
    ClaimFieldKey key;
    Spec spec;
    std::optional<QList<Option>> options;
    bool requiresHospitalized = false;
    friend bool operator==(const EditorField &, const EditorField &) = default;
};

struct EditorSection {
    SectionKind kind;
    QList<EditorField> fields;
    friend bool operator==(const EditorSection &, const EditorSection &) = default;
};

struct TableColumn {
    ClaimFieldKey key;
    QString label;
    bool isNumeric = false;
    friend bool operator==(const TableColumn &, const TableColumn &) = default;
};

struct ColumnDefinition {
    QString header;
    bool isNumeric = false;
};

// The 55 edited fields in catalogue order.
const QList<std::pair<ClaimFieldKey, Spec>> &specs();
const QHash<ClaimFieldKey, Spec> &specsByKey();
const QHash<ClaimFieldKey, ColumnDefinition> &lineItemColumnDefinitions();
// Lower-case option word to display label.
const QHash<QString, QString> &optionLabels();
// The words naming each visit type on insurers' forms, in matching order.
const QList<QString> &visitTypeWords(VisitType type);
// The nine keys a patient keeps between claims.
const QList<ClaimFieldKey> &patientDefaultKeys();

// The table's label for the lower-cased text, else the text capitalised word by word.
QString normalizedOptionLabel(const QString &text);
// The choices the template's checkboxes offer for the key, in reading order.
QList<Option> options(ClaimFieldKey key, const InsurerFormTemplate &formTemplate);
// Each anchored key's position in the template's reading order.
QHash<ClaimFieldKey, int> fieldOrder(const InsurerFormTemplate &formTemplate);
QList<EditorSection> editorSections(const InsurerFormTemplate &formTemplate);
// The line-item columns of the template's row-0 cells, left to right.
QList<TableColumn> lineItemColumns(const InsurerFormTemplate &formTemplate);
// The value to put in the visitType field for that form; nothing when the form offers no match.
std::optional<QString> visitTypeOption(VisitType type, const InsurerFormTemplate &formTemplate);
// The line item's text for a line-item column key; nothing for any other key.
QString *lineItemField(ClaimLineItem &item, ClaimFieldKey key);
std::optional<QString> lineItemText(const ClaimLineItem &item, ClaimFieldKey key);
bool isLineItemColumn(ClaimFieldKey key);

} // namespace ClaimFieldCatalog

} // namespace mivra
