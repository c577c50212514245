#include "usercenter/KXSettingVC.h"

#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/KXGeTuiManagerProtocol.h"
#include "core/KXIMManagerProtocol.h"
#include "core/KXShareManagerProtocol.h"

#include "foundation/ClassRegistry.h"

namespace {

const QString kSettingTitle = QStringLiteral("设置");

} // namespace

std::unique_ptr<KXSettingVC> KXSettingVC::controller()
{
    auto screen = std::make_unique<KXSettingVC>();
    screen->setTitle(kSettingTitle);
    return screen;
}

bool KXSettingVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXSettingVC, ui::ViewController>(ClassName);
    return registered;
}

void KXSettingVC::logOutFunction()
{
    if (const auto im = KXAppEngine::imManager())
        im->logOutIm();
    if (const auto share = KXAppEngine::shareManager())
        share->clearAuthInfo();
    // The alias is the id of the user leaving: it must be read before clear.
    if (const auto push = KXAppEngine::geTuiManager())
        push->bindUserId(KXUser::me()->user_id, false);
    KXUser::clear();
    KXAppEngine::shareEngine().refreshSystemMessage();
}
