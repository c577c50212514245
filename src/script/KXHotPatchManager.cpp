#include "script/KXHotPatchManager.h"

#include "core/KXAppEngine.h"

#include "foundation/Dispatch.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kUcmUpdateSuccess = QStringLiteral("UCMUpdateSuccessNotification");

const QString kPatchUsable = QStringLiteral("f_ios_patch_usable");
const QString kSuperConfiger = QStringLiteral("f_ios_patch_configer_super");
const QString kSuperSwitch = QStringLiteral("f_ios_patch_switch_super");
const QString kUserConfiger = QStringLiteral("f_ios_patch_configer");
const QString kUserSwitch = QStringLiteral("f_ios_patch_switch");

const QString kSuperFolder = QStringLiteral("super");
const QString kUserFolder = QStringLiteral("user");

// A set is on when its descriptor text decodes to an object and its switch
// reads exactly "1".
std::optional<QVariantMap> switchedOnConfiger(const QString &configerKey, const QString &switchKey)
{
    const QString text = KXAppEngine::stringForUCMKey(configerKey);
    if (text.isNull() || KXAppEngine::stringForUCMKey(switchKey) != QLatin1String("1"))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

} // namespace

KXHotPatchManager::KXHotPatchManager()
{
    m_ucmObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        kUcmUpdateSuccess, {}, fnd::Dispatch::mainQueue(),
        [this](const fnd::Notification &) { loadHotPatchTryUpdate(true); });
}

KXHotPatchManager::~KXHotPatchManager()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(m_ucmObserver);
}

bool KXHotPatchManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // Forgetting patches of another build and restoring the stored descriptors
    // come with the patch installer, before this.
    loadHotPatchTryUpdate(false);
    return true;
}

std::optional<KXHotPatchManager::PatchSet> KXHotPatchManager::loadHotPatchTryUpdate(bool mayDownload)
{
    if (!KXAppEngine::boolForUCMKey(kPatchUsable))
        return std::nullopt;
    std::optional<PatchSet> active;
    if (auto configer = switchedOnConfiger(kSuperConfiger, kSuperSwitch))
        active = PatchSet{kSuperFolder, *configer, mayDownload};
    else if (auto configer = switchedOnConfiger(kUserConfiger, kUserSwitch))
        active = PatchSet{kUserFolder, *configer, mayDownload};
    if (active && m_patchSetHandler)
        m_patchSetHandler(*active);
    return active;
}
