/*
 * Starts loading the tag list once the view has loaded and hands the loader a factory that makes
 * one paper list per tag, or one list with no tag when the loader passes null.
 */
#include "guide/WallPaperViewController.h"

#include "guide/KXPaperListVC.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/SurroundTags.h"

#include "foundation/ClassRegistry.h"


WallPaperViewController::WallPaperViewController() = default;

WallPaperViewController::~WallPaperViewController() = default;

bool WallPaperViewController::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<WallPaperViewController, ui::ViewController>(
        QStringLiteral("WallPaperViewController"));
    return registered;
}

void WallPaperViewController::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    getTagListData();
}

void WallPaperViewController::getTagListData()
{
    // The factory copies the tag out of the pointer, so the new list does not depend on the
    // loader's string staying alive.
    SurroundTags::load(this, KXRequestManagerStrategy::wallpaperGetheaderByaliasWithSuccess,
                       [](const QString *tagId) -> ui::ViewController * {
                           return new KXPaperListVC(tagId ? std::optional<QString>(*tagId) : std::nullopt);
                       });
}
