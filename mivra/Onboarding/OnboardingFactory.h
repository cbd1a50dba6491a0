#pragma once

#include "Domain/Clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class OnboardingViewModel;
class ProfileFormModel;
class ProviderProfileRepository;

// Makes the view models of the wizard and the profile sections over the practice's provider
// profile repository. The shell holds one; QML asks it for each new wizard. Main thread.
class OnboardingFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_MOC_INCLUDE("Onboarding/OnboardingViewModel.h")
    Q_MOC_INCLUDE("Profile/ProfileFormModel.h")

public:
    OnboardingFactory(std::shared_ptr<ProviderProfileRepository> repository, Clock clock = {},
                      QObject *parent = nullptr);

    // A new wizard, owned by QML.
    Q_INVOKABLE mivra::OnboardingViewModel *makeWizard() const;
    // A new form model for a settings page, owned by QML.
    Q_INVOKABLE mivra::ProfileFormModel *makeProfileForm() const;

private:
    std::shared_ptr<ProviderProfileRepository> m_repository;
    Clock m_clock;
};

} // namespace mivra
