/*
 * Each screen class registers itself through its static registerByName, and registerAll folds the
 * results into one bool that is true when all of them succeeded.
 */
#include "usercenter/UserCenterScreens.h"

#include "usercenter/KXFeedbackViewController.h"
#include "usercenter/KXMyFeedbackViewController.h"
#include "usercenter/KXPersonTableVC.h"
#include "usercenter/KXSystemAboutVC.h"
#include "usercenter/MyFeedsListVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserRootVC.h"

#include "im/MyBlackListController.h"

namespace UserCenterScreens {

bool registerAll()
{
    // The results are stored before they are combined. Chaining the calls with && would stop at
    // the first false and leave the later screens unregistered.
    const bool root = UserRootVC::registerByName();
    const bool detail = UserDetailInfoVC::registerByName();
    const bool topics = MyFeedsListVC::registerByName();
    const bool editor = KXPersonTableVC::registerByName();
    const bool feedback = KXMyFeedbackViewController::registerByName();
    const bool about = KXSystemAboutVC::registerByName();
    const bool home = KXFeedbackViewController::registerByName();
    // The settings open the black list by name.
    const bool blackList = MyBlackListController::registerByName();
    return root && detail && topics && editor && feedback && about && home && blackList;
}

} // namespace UserCenterScreens
