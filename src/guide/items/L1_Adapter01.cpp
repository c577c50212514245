/*
 * Builds and fills a full-width row of picture, title and arrow. viewWithNib() constructs the
 * subviews and then lays them out in awakeFromNib(), working inwards: the picture from the left,
 * the arrow from the right, and the title in what remains. setData() later changes the record,
 * picture and title, while the arrow stays as it was built.
 */
#include "guide/items/L1_Adapter01.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

constexpr double kL1Adapter01ImageTop = 15;
constexpr double kL1Adapter01ImageSide = 48;
// The 15 points above the picture plus 15 below it. Only the picture scales: the row is 48 + 30 =
// 78 high on a 375-point screen and 96 + 30 = 126 on a 750-point one.
constexpr double kL1Adapter01HeightFixed = 30;
constexpr double kL1Adapter01TitleGap = 15;
constexpr double kL1Adapter01TitleFontSize = 15;
// The arrow keeps its picture's size, this far from the right edge; the
// title stops short of it.
constexpr double kL1Adapter01ArrowRightMargin = 15;
constexpr double kL1Adapter01TitleArrowGap = 10;

const QString kL1Adapter01TitleKey = QStringLiteral("T3");
const QString kL1Adapter01ArrowPicture = QStringLiteral("个人中心_右箭头");

} // namespace

L1_Adapter01::L1_Adapter01()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
    , m_rightArrow(new ui::ImageView(ui::imageNamed(kL1Adapter01ArrowPicture)))
{
    m_titleLbl->setFont(ui::Font::systemFont(kL1Adapter01TitleFontSize));
    ItemViewFilling::addInert(this, m_imgView);
    ItemViewFilling::addInert(this, m_titleLbl);
    ItemViewFilling::addInert(this, m_rightArrow);
}

L1_Adapter01::~L1_Adapter01() = default;

L1_Adapter01 *L1_Adapter01::viewWithNib()
{
    auto *view = new L1_Adapter01();
    view->awakeFromNib();
    return view;
}

void L1_Adapter01::awakeFromNib()
{
    using ItemViewScale::u;
    const double w = ItemViewScale::screenWidth();
    const double side = u(kL1Adapter01ImageSide);
    setFrame(ui::Rect(0, 0, w, side + kL1Adapter01HeightFixed));
    m_imgView->setFrame(ui::Rect(0, kL1Adapter01ImageTop, side, side));
    // The base class starts with this off; the row that holds the item reads it to decide on the
    // line.
    setNeedLine(true);
    kxconfig::setConfigText(m_titleLbl, kL1Adapter01TitleKey);

    // The arrow's image is set in the constructor, so its size is known here. It is not scaled,
    // and the title's width depends on it.
    const ui::Size arrow = m_rightArrow->image().size();
    const double arrowX = w - kL1Adapter01ArrowRightMargin - arrow.width;
    // Centred on the picture's height. With an 8 by 14 arrow on a 375-point screen, x is 375 - 15
    // - 8 = 352 and y is 15 + (48 - 14) / 2 = 32.
    m_rightArrow->setFrame(ui::Rect(arrowX, kL1Adapter01ImageTop + (side - arrow.height) / 2, arrow.width, arrow.height));
    const double titleX = m_imgView->frame().maxX() + kL1Adapter01TitleGap;
    // Continuing that example, the title starts at 48 + 15 = 63 and is 352 - 10 - 63 = 279 wide.
    // The lower bound of zero prevents a negative width when the screen is too narrow or the arrow
    // too wide.
    m_titleLbl->setFrame(ui::Rect(titleX, kL1Adapter01ImageTop, std::max(0.0, arrowX - kL1Adapter01TitleArrowGap - titleX), side));
}

void L1_Adapter01::setData(Record record)
{
    BaseItemView::setData(record);
    ItemViewFilling::fillPictureAndTitle(record, m_imgView, m_titleLbl, ItemViewFilling::PostPictures::VideoImage);
}
