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
    // Every remote picture of a list asks for its placeholder: the names are
    // made once, imageNamed() keeps the pictures for the theme.
    static const std::array<QString, kPictureByType.size() + 1> names = [] {
        std::array<QString, kPictureByType.size() + 1> all;
        for (size_t i = 0; i < kPictureByType.size(); ++i)
            all[i] = QString::fromUtf8(kPictureByType[i]);
        all.back() = QString::fromUtf8(kDefaultPicture);
        return all;
    }();
    const bool known = type >= 1 && type <= int(kPictureByType.size());
    return ui::imageNamed(names[known ? size_t(type - 1) : kPictureByType.size()]);
}

} // namespace kxplaceholder
