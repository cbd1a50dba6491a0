/*
 * Gives QML a claims list and the state of its two filter selectors in one object. Notifications
 * are split by cause: loaded entries, chosen filter positions and row count. Constructing the
 * model doesn't load anything; load() has to be called for it to request the patient's entries.
 */
#pragma once

#include "Domain/InsuranceInvoice.h"
#include "InvoiceReading/PatientClaimHistory.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

// One patient's finished claims as the claims list shows them, newest first, narrowed by the
// insurer and year filters of the view model it owns; the rows follow every reload and filter.
class PatientClaimListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClaimsScreens")
    Q_PROPERTY(QString patientName READ patientName CONSTANT)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entriesChanged)
    Q_PROPERTY(bool showsFilters READ showsFilters NOTIFY entriesChanged)
    Q_PROPERTY(QStringList insurerOptions READ insurerOptions NOTIFY entriesChanged)
    Q_PROPERTY(QStringList yearOptions READ yearOptions NOTIFY entriesChanged)
    Q_PROPERTY(int insurerIndex READ insurerIndex WRITE setInsurerIndex NOTIFY filtersChanged)
    Q_PROPERTY(int yearIndex READ yearIndex WRITE setYearIndex NOTIFY filtersChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // Starts above Qt's built-in roles. A new role needs a case in data() and a name in
    // roleNames().
    enum Role { InvoiceIdRole = Qt::UserRole + 1, InsurerRole, DateLineRole, AmountRole, BadgeRole, ToneRole, EditableRole };

    // Takes ownership of `viewModel`.
    PatientClaimListModel(PatientInsuranceClaimsViewModel *viewModel, QUuid patientId, QString patientName,
                          QLocale locale = QLocale(), QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The reference is valid only as long as this model lives, since the model owns the object.
    PatientInsuranceClaimsViewModel &viewModel() const { return *m_vm; }
    Q_INVOKABLE void load();
    QString patientName() const { return m_patientName; }
    bool hasEntries() const;
    bool showsFilters() const;
    // The first option of each is "all".
    QStringList insurerOptions() const;
    QStringList yearOptions() const;
    int insurerIndex() const;
    void setInsurerIndex(int index);
    int yearIndex() const;
    void setYearIndex(int index);
    QString emptyDescription() const;

signals:
    void entriesChanged();
    // Also sent when the entries change, because the same filter can move: 2024 goes from position
    // 1 to 2 once 2025 is listed before it.
    void filtersChanged();
    void countChanged();

private:
    void refresh();

    // Must not be null: the constructor and the getters use it unchecked.
    PatientInsuranceClaimsViewModel *m_vm;
    QUuid m_patientId;
    QString m_patientName;
    QLocale m_locale;
    // Replaced only in refresh(), between beginResetModel() and endResetModel(), so attached views
    // learn of every change.
    QList<PatientClaimHistoryEntry> m_rows;
};

} // namespace mivra
