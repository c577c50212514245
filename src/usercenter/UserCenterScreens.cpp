#include "usercenter/UserCenterScreens.h"

#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserRootVC.h"

namespace UserCenterScreens {

bool registerAll()
{
    const bool root = UserRootVC::registerByName();
    const bool detail = UserDetailInfoVC::registerByName();
    return root && detail;
}

} // namespace UserCenterScreens
