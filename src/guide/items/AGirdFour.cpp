/*
 * Makes a list row with a fixed picture on the left and a title filling the rest of the width. The
 * constructor creates the subviews and sets font and picture; awakeFromNib then gives them their
 * frames and the title its configured text style. viewWithNib runs both steps in that order.
 */
#include "guide/items/AGirdFour.h"

#include "guide/items/ItemViewScale.h"

#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

constexpr double kAGirdFourImageOrigin = 15;
constexpr double kAGirdFourImageSide = 48;
// The 15 above the picture plus 15 below it.
constexpr double kAGirdFourHeightFixed = 30;
constexpr double kAGirdFourTitleGap = 15;
constexpr double kAGirdFourTitleRightMargin = 15;
constexpr double kAGirdFourTitleFontSize = 15;

const QString kAGirdFourTitleKey = QStringLiteral("T3");
const QString kAGirdFourPicture = QStringLiteral("ASD.jpg");

} // namespace

AGirdFour::AGirdFour()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
{
    m_titleLbl->setFont(ui::Font::systemFont(kAGirdFourTitleFontSize));
    m_imgView->setImage(ui::imageNamed(kAGirdFourPicture));
    addSubview(m_imgView);
    addSubview(m_titleLbl);
}

AGirdFour::~AGirdFour() = default;

AGirdFour *AGirdFour::viewWithNib()
{
    auto *view = new AGirdFour();
    // The constructor sets no frames, so a row made without this step has no layout.
    view->awakeFromNib();
    return view;
}

void AGirdFour::awakeFromNib()
{
    using ItemViewScale::u;
    const double w = ItemViewScale::screenWidth();
    const double side = u(kAGirdFourImageSide);
    setFrame(ui::Rect(0, 0, w, side + kAGirdFourHeightFixed));
    m_imgView->setFrame(ui::Rect(kAGirdFourImageOrigin, kAGirdFourImageOrigin, side, side));
    // Reads the picture's frame back, so that frame has to be set first. With a side of 48 the
    // title starts at 15 + 48 + 15 = 78.
    const double titleX = m_imgView->frame().maxX() + kAGirdFourTitleGap;
    // Clamped so that a very narrow screen gives a width of 0 and not a negative one.
    m_titleLbl->setFrame(ui::Rect(titleX, kAGirdFourImageOrigin, std::max(0.0, w - kAGirdFourTitleRightMargin - titleX), side));
    kxconfig::setConfigText(m_titleLbl, kAGirdFourTitleKey);
}
