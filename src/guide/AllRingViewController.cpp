/*
 * Once the base class has set up its view, starts the load of the music subject's tags and
 * supplies the factory that turns a tag into a KXRingListVC.
 */
#include "guide/AllRingViewController.h"

#include "guide/KXRingListVC.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/SurroundTags.h"

#include "foundation/ClassRegistry.h"


AllRingViewController::AllRingViewController() = default;

AllRingViewController::~AllRingViewController() = default;

bool AllRingViewController::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<AllRingViewController, ui::ViewController>(
        QStringLiteral("AllRingViewController"));
    return registered;
}

void AllRingViewController::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    getTagListData();
}

void AllRingViewController::getTagListData()
{
    SurroundTags::load(this, KXRequestManagerStrategy::musicGetheaderByaliasWithSuccess,
                       [](const QString *tagId) -> ui::ViewController * {
                           // A null pointer becomes an empty optional, which keeps "no tag"
                           // distinct from a tag whose id is an empty string.
                           return new KXRingListVC(tagId ? std::optional<QString>(*tagId) : std::nullopt);
                       });
}
