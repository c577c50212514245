/*
 * Makes a purple grid tile with a square, rounded and bordered picture above a centred title. The
 * constructor creates and attaches the subviews, and awakeFromNib gives them their look, the fixed
 * picture and their frames. viewWithNib joins the two steps and returns a tile that is ready to
 * place.
 */
#include "guide/items/AGirdTwo.h"

#include "guide/items/ItemViewScale.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kAGirdTwoWidth = 97;
// Unscaled, this is the sum of the parts: picture 97, gap 8 and title 16 make 121. Change it
// together with them.
constexpr double kAGirdTwoHeight = 121;
constexpr double kAGirdTwoImageSide = 97;
constexpr double kAGirdTwoImageCornerRadius = 5;
constexpr double kAGirdTwoImageBorderWidth = 1;
constexpr double kAGirdTwoTitleGap = 8;
constexpr double kAGirdTwoTitleWidth = 97;
// Used as it stands, while the tile's whole height goes through u.
constexpr double kAGirdTwoTitleHeight = 16;
constexpr double kAGirdTwoTitleFontSize = 13;

const QColor kAGirdTwoBackground(128, 0, 128);
const QString kAGirdTwoImageBorder = QStringLiteral("FFFFFF");
const QString kAGirdTwoTitleKey = QStringLiteral("T3");
const QString kAGirdTwoPicture = QStringLiteral("ASD.jpg");

} // namespace

AGirdTwo::AGirdTwo()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
{
    m_titleLbl->setFont(ui::Font::systemFont(kAGirdTwoTitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_imgView);
    addSubview(m_titleLbl);
}

AGirdTwo::~AGirdTwo() = default;

AGirdTwo *AGirdTwo::viewWithNib()
{
    auto *view = new AGirdTwo();
    view->awakeFromNib();
    return view;
}

void AGirdTwo::awakeFromNib()
{
    using ItemViewScale::u;
    setBackgroundColor(kAGirdTwoBackground);
    const ui::Rect image = m_imgView->frame();
    // Only the size is new; the origin is the one the picture already had.
    m_imgView->setFrame(ui::Rect(image.x(), image.y(), u(kAGirdTwoImageSide), u(kAGirdTwoImageSide)));
    // Needed for the rounded corners to cut the picture as well as its border.
    m_imgView->setClipsToBounds(true);
    m_imgView->setCornerRadius(kAGirdTwoImageCornerRadius);
    m_imgView->setBorderWidth(kAGirdTwoImageBorderWidth);
    m_imgView->setBorderColor(kxcolor::kx_colorWithHexString(kAGirdTwoImageBorder));
    m_imgView->setImage(ui::imageNamed(kAGirdTwoPicture));
    // Depends on the picture's frame set above: from an origin of 0, unscaled, the title starts at
    // 97 + 8 = 105.
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY() + u(kAGirdTwoTitleGap), u(kAGirdTwoTitleWidth), kAGirdTwoTitleHeight));
    kxconfig::setConfigText(m_titleLbl, kAGirdTwoTitleKey);
    const ui::Rect own = frame();
    // Resizes the tile without moving it.
    setFrame(ui::Rect(own.x(), own.y(), u(kAGirdTwoWidth), u(kAGirdTwoHeight)));
}
