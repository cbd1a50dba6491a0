/*
 * Loads the saved templates asynchronously and offers them as rows of name and subtitle. load()
 * moves the state to loading and then to loaded or failed, and rows are given out only while
 * loaded. select() takes a row's index and emits the full template behind it, so rows and
 * m_templates must keep the same order.
 */
#include "FollowUps/TemplatePickerModel.h"

#include "Infrastructure/AppLogger.h"
#include "Repositories/CustomTimelineTemplateRepository.h"

#include <QCoreApplication>

namespace mivra {

TemplatePickerModel::TemplatePickerModel(std::shared_ptr<const CustomTimelineTemplateRepository> repository,
                                         QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
}

QString TemplatePickerModel::state() const
{
    switch (m_state) {
    case State::loading:
        return QStringLiteral("loading");
    case State::loaded:
        return QStringLiteral("loaded");
    case State::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QVariantList TemplatePickerModel::templates() const
{
    QVariantList list;
    // m_templates still holds the former list during a reload or after a failure; this check keeps
    // it from being shown.
    if (m_state != State::loaded)
        return list;
    for (const CustomTimelineTemplate &saved : m_templates) {
        const QString subtitle = saved.mode == CustomTimelineDetails::Mode::recurring
                                     //: Template picker recurring label
                                     ? QCoreApplication::translate("FollowUps", "Recurring control")
                                     //: Template picker milestones count
                                     : QCoreApplication::translate("FollowUps", "%n milestone(s)", nullptr,
                                                                   int(saved.milestones.size()));
        list.append(QVariantMap{{QStringLiteral("name"), saved.name}, {QStringLiteral("subtitle"), subtitle}});
    }
    return list;
}

void TemplatePickerModel::load()
{
    setState(State::loading);
    // The task captures its own shared pointer and not this, so the repository stays alive for the
    // read even if the model is destroyed meanwhile.
    m_load.run([repository = m_repository] { return repository->fetchAll(); },
               [this](QList<CustomTimelineTemplate> templates) {
                   // The list is replaced before any signal goes out, because listeners read
                   // templates() in response.
                   m_templates = std::move(templates);
                   setState(State::loaded);
                   Q_EMIT stateChanged(); // a new list in the same state
               },
               [this](const std::exception_ptr &error) {
                   setState(State::failed);
                   AppLogger::shared().error(QStringLiteral("database"),
                                             QStringLiteral("Custom timeline template load failed"), error);
               });
}

void TemplatePickerModel::select(int index)
{
    // Ignores an index outside the list or a choice made while no list is shown. The signal passes
    // a reference into m_templates, so a receiver that keeps the template needs its own copy.
    if (m_state == State::loaded && index >= 0 && index < m_templates.size())
        Q_EMIT templateSelected(m_templates.at(index));
}

void TemplatePickerModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

} // namespace mivra
