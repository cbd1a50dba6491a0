/*
 * Builds view models over one shared repository and clock, and hands each to the QML engine to
 * dispose of.
 */
#include "Onboarding/OnboardingFactory.h"

#include "Onboarding/OnboardingViewModel.h"
#include "Profile/ProfileFormModel.h"

#include <QQmlEngine>

namespace mivra {

OnboardingFactory::OnboardingFactory(std::shared_ptr<ProviderProfileRepository> repository, Clock clock,
                                     QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(std::move(clock))
{
}

OnboardingViewModel *OnboardingFactory::makeWizard() const
{
    // Made without a parent on purpose: the JavaScript collector deletes only objects that have
    // none. Each call gives an independent wizard.
    auto *model = new OnboardingViewModel(m_repository, m_clock);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

ProfileFormModel *OnboardingFactory::makeProfileForm() const
{
    auto *model = new ProfileFormModel(m_repository, m_clock);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

} // namespace mivra
