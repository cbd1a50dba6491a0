#pragma once

#include "Async/AsyncCall.h"
#include "Domain/CustomTimelineTemplate.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class CustomTimelineTemplateRepository;

// The saved templates the custom timeline form offers: loaded each time the picker opens, in the
// store's order (by name), with a failure note and "Try again". GUI thread; reads off it.
class TemplatePickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the custom timeline form")

    // "loading", "loaded" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // [{name, subtitle}] in the store's order.
    Q_PROPERTY(QVariantList templates READ templates NOTIFY stateChanged)

public:
    TemplatePickerModel(std::shared_ptr<const CustomTimelineTemplateRepository> repository, QObject *parent = nullptr);

    QString state() const;
    QVariantList templates() const;

    // Starts a load; an earlier one still running is dropped, neither shown nor logged.
    Q_INVOKABLE void load();
    Q_INVOKABLE void select(int index);

Q_SIGNALS:
    void stateChanged();
    void templateSelected(const mivra::CustomTimelineTemplate &chosen);

private:
    enum class State { loading, loaded, failed };
    void setState(State state);

    std::shared_ptr<const CustomTimelineTemplateRepository> m_repository;
    State m_state = State::loading;
    QList<CustomTimelineTemplate> m_templates;
    AsyncCall m_load{this};
};

} // namespace mivra
