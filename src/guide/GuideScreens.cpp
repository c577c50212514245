#include "guide/GuideScreens.h"

#include "guide/AlbumDetail_Adapter08.h"
#include "guide/AllRingViewController.h"
#include "guide/ItemDetailCell.h"
#include "guide/KXSearchVC.h"
#include "guide/KXStrategyTable1.h"
#include "guide/SkinImageViewController.h"
#include "guide/StrategyDetailModelVC.h"
#include "guide/StrategyModelVC.h"
#include "guide/ThreeDimensionSkinController.h"
#include "guide/VZStrategyRootVC.h"
#include "guide/VZSubjectsDetailVC.h"
#include "guide/editions/VZChapterListVC.h"
#include "guide/editions/VZDungeonsListVC.h"
#include "guide/editions/VZEquipsListVC.h"
#include "guide/emulator/LevelEmulatorView.h"
#include "guide/WallPaperViewController.h"

#include "video/KXVideoList.h"

// Each screen's registerByName keeps its own once-only flag, so this list may
// run again (tests) without registering twice.
bool GuideScreens::registerAll()
{
    bool registered = true;
    registered &= VZSubjectsDetailVC::registerByName();
    // template screens registered by name: add below
    registered &= KXSearchVC::registerByName();
    registered &= WallPaperViewController::registerByName();
    registered &= AllRingViewController::registerByName();
    registered &= KXStrategyTable1::registerByName();
    registered &= SkinImageViewController::registerByName();
    registered &= StrategyModelVC::registerByName();
    registered &= StrategyDetailModelVC::registerByName();
    registered &= AlbumDetail_Adapter08::registerByName();
    registered &= ItemDetailCell::registerByName();
    registered &= VZStrategyRootVC::registerByName();
    registered &= VZChapterListVC::registerByName();
    registered &= VZDungeonsListVC::registerByName();
    registered &= VZEquipsListVC::registerByName();
    registered &= LevelEmulatorView::registerByName();
    registered &= ThreeDimensionSkinController::registerByName();
    // The video home, which grid entries reach by their native-view name.
    registered &= KXVideoList::registerByName();
    return registered;
}
