/*
 * Registers the screen's class by name during static initialisation, and gives the screen its
 * title when its view loads.
 */
#include "account/KXUserAgreementVC.h"

#include "foundation/ClassRegistry.h"

namespace {

[[maybe_unused]] const bool kUserAgreementRegistered =
    fnd::ClassRegistry::registerClass<KXUserAgreementVC, ui::ViewController>(QStringLiteral("KXUserAgreementVC"));

} // namespace

void KXUserAgreementVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
