#include "core/kxplaceholder.h"

#include "ui/controls/ImageNamed.h"

#include <array>

namespace {

// Index 0 is type 1.
const std::array<const char *, 12> kPictureByType = {
    "动态-头像",      "动态-小默认头", "红点.png",     "图片加载失败.png", "文字-小.png", "文字-中.png",
    "文字-大.png",    "图片-小.png",   "图片-中.png",  "图片-大.png",      "视频-小.png", "视频-大.png",
};
const char kDefaultPicture[] = "albums_default.png";

} // namespace

namespace kxplaceholder {

ui::Image imageWithType(int type)
{
    const bool known = type >= 1 && type <= int(kPictureByType.size());
    return ui::imageNamed(QString::fromUtf8(known ? kPictureByType[size_t(type - 1)] : kDefaultPicture));
}

} // namespace kxplaceholder
