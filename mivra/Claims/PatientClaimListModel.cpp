/*
 * Presents one patient's claims to a QML view as flat rows and turns the view model's optional
 * insurer and year filters into option positions and back. Control runs in a loop: a setter writes
 * the filter to the view model, whose change signal then brings the new rows in through refresh().
 * The rows are a copy taken at the last refresh, while the options and flags are read from the
 * view model on each call.
 */
#include "Claims/PatientClaimListModel.h"

#include "Domain/Calendar.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/DateFormatting.h"

#include <QCoreApplication>

namespace mivra {

PatientClaimListModel::PatientClaimListModel(PatientInsuranceClaimsViewModel *viewModel, QUuid patientId,
                                             QString patientName, QLocale locale, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(viewModel)
    , m_patientId(patientId)
    , m_patientName(std::move(patientName))
    , m_locale(std::move(locale))
{
    // Parenting hands the view model to Qt's object tree, which deletes it together with this
    // list; no destructor is needed.
    m_vm->setParent(this);
    // The signals go out before refresh(), so a directly connected handler sees the new options
    // while the rows are still the old ones.
    connect(m_vm, &PatientInsuranceClaimsViewModel::entriesChanged, this, [this] {
        emit entriesChanged();
        emit filtersChanged(); // the options moved under the chosen filter
        refresh();
    });
    connect(m_vm, &PatientInsuranceClaimsViewModel::insurerFilterChanged, this, [this] {
        emit filtersChanged();
        refresh();
    });
    connect(m_vm, &PatientInsuranceClaimsViewModel::yearFilterChanged, this, [this] {
        emit filtersChanged();
        refresh();
    });
}

void PatientClaimListModel::load()
{
    // Fills no rows itself: they arrive through the entriesChanged connection made in the
    // constructor.
    m_vm->load(m_patientId);
}

void PatientClaimListModel::refresh()
{
    QList<PatientClaimHistoryEntry> rows = m_vm->filteredEntries();
    // Equal rows skip the reset, which would make an attached view rebuild its delegates.
    if (rows == m_rows)
        return;
    // Must be worked out before the move below replaces the old rows. Swapping three claims for
    // three others resets the model but leaves the count unannounced.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int PatientClaimListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PatientClaimListModel::data(const QModelIndex &index, int role) const
{
    // Also rejects a row beyond the end, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PatientClaimHistoryEntry &entry = m_rows.at(index.row());
    switch (role) {
    case InvoiceIdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case InsurerRole:
        //: Missing insurer
        return entry.insurer ? *entry.insurer : tr("Unknown insurer");
    case DateLineRole: {
        // One zone serves both dates. The month depends on it: a report period of 1 March 02:00
        // UTC reads as February in a zone four hours behind UTC.
        const QTimeZone zone = Calendar::current().timeZone();
        QString line = DateFormatting::mediumDate(entry.serviceDate, m_locale, zone);
        if (entry.reportPeriod)
            line += QStringLiteral(" · ")
                + m_locale.toString(entry.reportPeriod->toTimeZone(zone).date(), QStringLiteral("MMMM yyyy"));
        return line;
    }
    case AmountRole:
        // A missing amount shows a dash, so it can't be mistaken for a claim of zero.
        return entry.amount ? AppCurrency::format(*entry.amount, 2, m_locale) : QStringLiteral("—");
    case BadgeRole:
        return claimLifecycleLabel(entry.lifecycleState);
    case ToneRole:
        if (!entry.lifecycleState)
            return QStringLiteral("secondary");
        switch (*entry.lifecycleState) {
        case InsuranceClaimSubmissionStatus::sent:
            return QStringLiteral("accent");
        case InsuranceClaimSubmissionStatus::rejected:
            return QStringLiteral("error");
        case InsuranceClaimSubmissionStatus::paid:
            return QStringLiteral("success");
        }
        // Reached by a state without a case above; a new state needs its own tone there.
        return {};
    case EditableRole:
        return !entry.lifecycleState.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> PatientClaimListModel::roleNames() const
{
    // QML delegates bind to these names as text, so renaming one here breaks them without a
    // compile error.
    return {{InvoiceIdRole, "invoiceId"}, {InsurerRole, "insurer"}, {DateLineRole, "dateLine"},
            {AmountRole, "amount"},       {BadgeRole, "badge"},     {ToneRole, "tone"},
            {EditableRole, "isEditable"}};
}

bool PatientClaimListModel::hasEntries() const
{
    // Asks the unfiltered entries, so a filter that matches nothing doesn't make the patient look
    // as if they had no claims.
    return !m_vm->entries().isEmpty();
}

bool PatientClaimListModel::showsFilters() const
{
    return m_vm->availableInsurers().size() >= 2 || m_vm->availableYears().size() >= 2;
}

QStringList PatientClaimListModel::insurerOptions() const
{
    //: Insurer filter: no narrowing
    return QStringList{tr("All insurers")} + m_vm->availableInsurers();
}

QStringList PatientClaimListModel::yearOptions() const
{
    //: Year filter: no narrowing
    QStringList options{tr("All years")};
    // QString::number adds no group separator, so a year reads 2024 and not 2,024.
    for (int year : m_vm->availableYears())
        options.append(QString::number(year));
    return options;
}

int PatientClaimListModel::insurerIndex() const
{
    if (!m_vm->insurerFilter())
        return 0;
    // A chosen insurer no longer among the entries stays chosen: it is shown as the last option.
    const qsizetype found = m_vm->availableInsurers().indexOf(*m_vm->insurerFilter());
    return found < 0 ? -1 : int(found) + 1;
}

void PatientClaimListModel::setInsurerIndex(int index)
{
    const QStringList insurers = m_vm->availableInsurers();
    // Position 0 is "All insurers", so position 1 is insurers.at(0). Anything outside 1 to size,
    // including the -1 that insurerIndex() can return, clears the filter.
    m_vm->setInsurerFilter(index >= 1 && index <= insurers.size() ? std::optional<QString>(insurers.at(index - 1))
                                                                  : std::nullopt);
}

int PatientClaimListModel::yearIndex() const
{
    if (!m_vm->yearFilter())
        return 0;
    const qsizetype found = m_vm->availableYears().indexOf(*m_vm->yearFilter());
    // With years 2024 and 2023, a filter of 2023 is found at 1 and gives position 2, because "All
    // years" holds 0. A year not in the list gives -1.
    return found < 0 ? -1 : int(found) + 1;
}

void PatientClaimListModel::setYearIndex(int index)
{
    const QList<int> years = m_vm->availableYears();
    m_vm->setYearFilter(index >= 1 && index <= years.size() ? std::optional<int>(years.at(index - 1)) : std::nullopt);
}

QString PatientClaimListModel::emptyDescription() const
{
    //: Patient insurance claims empty state description
    return tr("Finished claims for %1 will appear here.").arg(m_patientName);
}

} // namespace mivra
