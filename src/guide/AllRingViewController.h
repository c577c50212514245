#pragma once

#include "guide/KXStrategyBaseVC.h"

// The ringtone section: one list of ringtones per tag of the music subject
// under a title bar, or a single list when the subject has no tags. Made by
// class name ("AllRingViewController", the template "AGameRingListView").
class AllRingViewController : public KXStrategyBaseVC {
    Q_OBJECT

public:
    AllRingViewController();
    ~AllRingViewController() override;

    // "supersubject.getheaderbyalias" for "subject_music"; a failure shows
    // its text as an error toast.
    void getTagListData();

    static bool registerByName();

protected:
    void viewDidLoad() override;
};
