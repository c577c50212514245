/*
 * Stores the category, port and active flag as plain values, accepting every change, and answers
 * permission requests from a forced value or else the environment.
 */
#include "media/AudioSession.h"

#include "foundation/Dispatch.h"

#include <QString>
#include <QtGlobal>

namespace media {

namespace {

const char *const kMicrophoneVariable = "KX_MIC";
const QString kMicrophoneDenied = QStringLiteral("denied");

// Empty means that the environment decides; true and false both override it.
std::optional<bool> &forcedPermission()
{
    static std::optional<bool> forced;
    return forced;
}

bool permissionGranted()
{
    if (forcedPermission())
        return *forcedPermission();
    // Only "denied", in any letter case, refuses; an unset variable or any other value grants.
    return qEnvironmentVariable(kMicrophoneVariable).compare(kMicrophoneDenied, Qt::CaseInsensitive) != 0;
}

} // namespace

AudioSession &AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(Category category)
{
    m_category = category;
    return true;
}

bool AudioSession::overrideOutputAudioPort(PortOverride port)
{
    m_port = port;
    return true;
}

bool AudioSession::setActive(bool active)
{
    m_active = active;
    return true;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> response)
{
    // Decided now, answered from the event loop, as a system prompt would.
    const bool granted = permissionGranted();
    // The decision is captured by value, so forcing another answer afterwards does not alter a
    // request already queued.
    fnd::Dispatch::main([response = std::move(response), granted] {
        if (response)
            response(granted);
    });
}

void AudioSession::setRecordPermissionForTesting(std::optional<bool> granted)
{
    forcedPermission() = granted;
}

} // namespace media
