#pragma once

#include "guide/KXStrategyBaseVC.h"

// The wallpaper section: one grid of wallpapers per tag of the wallpaper
// subject under a title bar, or a single grid when the subject has no tags.
// Made by class name ("WallPaperViewController", the template
// "AGameWallPaperGridView").
class WallPaperViewController : public KXStrategyBaseVC {
    Q_OBJECT

public:
    WallPaperViewController();
    ~WallPaperViewController() override;

    // "supersubject.getheaderbyalias" for "subject_wallpaper"; a failure
    // shows its text as an error toast.
    void getTagListData();

    static bool registerByName();

protected:
    void viewDidLoad() override;
};
