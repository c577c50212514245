/*
 * Makes a small purple grid tile with a square, rounded and bordered picture above a centred
 * title. Construction creates the two subviews and sets the title's font and alignment.
 * awakeFromNib, called by viewWithNib, then styles and places them from top to bottom and sizes
 * the tile last.
 */
#include "guide/items/AGirdThree.h"

#include "guide/items/ItemViewScale.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// The tile is as tall as the picture, the gap and the title.
constexpr double kAGirdThreeWidth = 70;
// The parts that go through u, picture 70 and gap 8. The title's 15 is kept apart because its
// height is not scaled; unscaled, the tile is 78 + 15 = 93 high. A change to the picture, gap or
// title height has to be carried over here.
constexpr double kAGirdThreeHeightScaled = 78;
constexpr double kAGirdThreeHeightFixed = 15;
constexpr double kAGirdThreeImageSide = 70;
constexpr double kAGirdThreeImageCornerRadius = 5;
constexpr double kAGirdThreeImageBorderWidth = 1;
constexpr double kAGirdThreeTitleGap = 8;
constexpr double kAGirdThreeTitleWidth = 70;
constexpr double kAGirdThreeTitleHeight = 15;
constexpr double kAGirdThreeTitleFontSize = 12;

const QColor kAGirdThreeBackground(128, 0, 128);
const QString kAGirdThreeImageBorder = QStringLiteral("FFFFFF");
const QString kAGirdThreeTitleKey = QStringLiteral("T3");
const QString kAGirdThreePicture = QStringLiteral("ASD.jpg");

} // namespace

AGirdThree::AGirdThree()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
{
    m_titleLbl->setFont(ui::Font::systemFont(kAGirdThreeTitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_imgView);
    addSubview(m_titleLbl);
}

AGirdThree::~AGirdThree() = default;

AGirdThree *AGirdThree::viewWithNib()
{
    auto *view = new AGirdThree();
    view->awakeFromNib();
    return view;
}

void AGirdThree::awakeFromNib()
{
    using ItemViewScale::u;
    setBackgroundColor(kAGirdThreeBackground);
    const ui::Rect image = m_imgView->frame();
    // Changes only the size; the picture keeps whatever origin it had.
    m_imgView->setFrame(ui::Rect(image.x(), image.y(), u(kAGirdThreeImageSide), u(kAGirdThreeImageSide)));
    // Clipping is what makes the corner radius cut the picture itself.
    m_imgView->setClipsToBounds(true);
    m_imgView->setCornerRadius(kAGirdThreeImageCornerRadius);
    m_imgView->setBorderWidth(kAGirdThreeImageBorderWidth);
    m_imgView->setBorderColor(kxcolor::kx_colorWithHexString(kAGirdThreeImageBorder));
    m_imgView->setImage(ui::imageNamed(kAGirdThreePicture));
    // Measured from the picture's new bottom edge, so this must follow its setFrame. From an
    // origin of 0, unscaled, the title starts at 70 + 8 = 78.
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY() + u(kAGirdThreeTitleGap), u(kAGirdThreeTitleWidth), kAGirdThreeTitleHeight));
    kxconfig::setConfigText(m_titleLbl, kAGirdThreeTitleKey);
    const ui::Rect own = frame();
    // Keeps the tile's origin and replaces only its size.
    setFrame(ui::Rect(own.x(), own.y(), u(kAGirdThreeWidth), u(kAGirdThreeHeightScaled) + kAGirdThreeHeightFixed));
}
