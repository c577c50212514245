/*
 * Reads and sets volumes by category name: the name is first resolved to an AudioVolume category,
 * and AudioVolume then does the work.
 */
#include "media/SystemAudioController.h"

#include "media/AudioVolume.h"

#include "foundation/ClassRegistry.h"

#include <optional>

namespace media {

namespace {

std::optional<AudioVolume::Category> systemAudioCategoryNamed(const QString &name)
{
    // Only these two categories can be reached by name; the comparison is exact, case included.
    for (const auto category : {AudioVolume::Category::Ringtone, AudioVolume::Category::AudioVideo}) {
        if (AudioVolume::categoryName(category) == name)
            return category;
    }
    return std::nullopt;
}

} // namespace

bool SystemAudioController::getVolume(float *out, const QString &categoryName) const
{
    const auto category = systemAudioCategoryNamed(categoryName);
    // An unknown name returns false before AudioVolume is called, so out keeps its old value.
    return category && AudioVolume::volume(*category, out);
}

bool SystemAudioController::setVolume(float value, const QString &categoryName)
{
    const auto category = systemAudioCategoryNamed(categoryName);
    return category && AudioVolume::setVolume(*category, value);
}

void SystemAudioController::registerClass()
{
    fnd::ClassRegistry::registerClass<SystemAudioController>(QStringLiteral("SystemAudioController"));
}

} // namespace media
