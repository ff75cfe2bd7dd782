#pragma once
#include <QMutex>
#include <QString>

#include <functional>

enum ConsentState : long {
    ConsentStateNotDetermined = 0,
    ConsentStateGranted = 1,
    ConsentStateDenied = 2,
};

// Apple Events consent for a target application, and microphone and camera
// consent, with their privacy panes.
class AutomationConsent {
public:
    static AutomationConsent& shared();

    ConsentState automationConsentForBundleIdentifier(const QString& bundleIdentifier, bool promptIfNeeded);
    // Asks for the microphone, then the camera; with nag, opens both panes on the
    // main thread; then calls completion(hasFullMediaConsent) there, once.
    void requestMediaConsentNagIfDenied(bool nag, std::function<void(bool)> completion);

    ConsentState microphoneConsentState() const;
    ConsentState cameraConsentState() const;
    bool hasMicrophoneConsent() const;
    bool hasCameraConsent() const;
    bool hasFullMediaConsent() const;

    bool launchPrivacyAndSecurityPreferencesMicrophoneSubPane();
    bool launchPrivacyAndSecurityPreferencesCameraSubPane();
    bool launchPrivacyAndSecurityPreferencesAutomationSubPane();

private:
    AutomationConsent();
    mutable QMutex m_mutex;
    ConsentState m_microphone = ConsentStateNotDetermined;
    ConsentState m_camera = ConsentStateNotDetermined;
};
