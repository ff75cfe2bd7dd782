/*
 * Answers whether the program may automate another application or use microphone and camera, and
 * opens the matching settings panes. Automation consent is asked of the platform on each call,
 * while the media answers are kept in m_microphone and m_camera, guarded by m_mutex and filled by
 * requestMediaConsentNagIfDenied. On systems before 10.14 every consent counts as granted and the
 * platform is not asked.
 */
#include "Corvath/permission/AutomationConsent.h"

#include "Corvath/util/GeneralUtilitySystem.h"
#include "Platform/Dispatch.h"
#include "Platform/Privacy.h"

#include <QVersionNumber>

namespace {

bool beforeMojave()
{
    // Versions are compared number by number, not as text: 10.9 comes before 10.14 because 9 is
    // less than 14, while 10.14.1 does not.
    return QVersionNumber::compare(
               QVersionNumber::fromString(GeneralUtilitySystem::osVersion()), QVersionNumber(10, 14))
        < 0;
}

bool openPane(const char* anchor)
{
    return Platform::Privacy::openPrivacyPane(
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + QLatin1String(anchor));
}

} // namespace

AutomationConsent::AutomationConsent()
{
    if (beforeMojave())
        m_microphone = m_camera = ConsentStateGranted;
}

AutomationConsent& AutomationConsent::shared()
{
    static AutomationConsent instance;
    return instance;
}

ConsentState AutomationConsent::automationConsentForBundleIdentifier(
    const QString& bundleIdentifier, bool promptIfNeeded)
{
    if (beforeMojave())
        return ConsentStateGranted;
    const int status = Platform::Privacy::automationPermission(bundleIdentifier, promptIfNeeded);
    if (status == Platform::Privacy::kAutomationGranted)
        return ConsentStateGranted;
    if (status == Platform::Privacy::kAutomationNotPermitted)
        return ConsentStateDenied;
    // Any status other than granted or not permitted ends here, so the result also covers the case
    // where the platform could give no clear answer.
    return ConsentStateNotDetermined;
}

void AutomationConsent::requestMediaConsentNagIfDenied(bool nag, std::function<void(bool)> completion)
{
    if (beforeMojave()) {
        // On these systems the completion runs at once on the caller's thread, before this
        // function returns.
        if (completion)
            completion(hasFullMediaConsent());
        return;
    }
    // The camera is requested from inside the microphone's answer, so the two requests follow one
    // another and the completion comes after both. With the microphone granted and the camera
    // refused, it receives false.
    Platform::Privacy::requestMediaAccess(
        Platform::Privacy::MediaAudio, [this, nag, completion = std::move(completion)](bool audio) mutable {
            {
                // The lock covers just the assignment and is released before the next request,
                // since the state readers take the same mutex.
                QMutexLocker lock(&m_mutex);
                m_microphone = audio ? ConsentStateGranted : ConsentStateDenied;
            }
            Platform::Privacy::requestMediaAccess(
                Platform::Privacy::MediaVideo, [this, nag, completion = std::move(completion)](bool video) {
                    {
                        QMutexLocker lock(&m_mutex);
                        m_camera = video ? ConsentStateGranted : ConsentStateDenied;
                    }
                    if (nag) {
                        Platform::Dispatch::main([this] {
                            launchPrivacyAndSecurityPreferencesMicrophoneSubPane();
                            launchPrivacyAndSecurityPreferencesCameraSubPane();
                        });
                    }
                    // The completion goes through the main dispatch and reads the stored states
                    // when it runs there.
                    Platform::Dispatch::main([this, completion] {
                        if (completion)
                            completion(hasFullMediaConsent());
                    });
                });
        });
}

ConsentState AutomationConsent::microphoneConsentState() const
{
    QMutexLocker lock(&m_mutex);
    return m_microphone;
}

ConsentState AutomationConsent::cameraConsentState() const
{
    QMutexLocker lock(&m_mutex);
    return m_camera;
}

bool AutomationConsent::hasMicrophoneConsent() const
{
    // The version test comes first, so older systems do not depend on the stored state.
    return beforeMojave() || microphoneConsentState() == ConsentStateGranted;
}

bool AutomationConsent::hasCameraConsent() const
{
    return beforeMojave() || cameraConsentState() == ConsentStateGranted;
}

bool AutomationConsent::hasFullMediaConsent() const { return hasMicrophoneConsent() && hasCameraConsent(); }

bool AutomationConsent::launchPrivacyAndSecurityPreferencesMicrophoneSubPane()
{
    return openPane("Privacy_Microphone");
}

bool AutomationConsent::launchPrivacyAndSecurityPreferencesCameraSubPane() { return openPane("Privacy_Camera"); }

bool AutomationConsent::launchPrivacyAndSecurityPreferencesAutomationSubPane()
{
    return openPane("Privacy_Automation");
}
