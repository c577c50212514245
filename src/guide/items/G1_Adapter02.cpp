/*
 * Builds and fills a square picture with a white border and a single title line below. The
 * constructor makes the subviews, and viewWithNib() then calls awakeFromNib() to size them, so
 * sizes follow the screen width at the moment of creation. setData() stores the record before
 * filling the picture and title and leaves the layout alone.
 */
#include "guide/items/G1_Adapter02.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kG1Adapter02Width = 97;
// The scaled part is the picture and the gap (105 + 8), the fixed part the title line. A 375-point
// screen gives 113 + 16 = 129 and a 750-point one 226 + 16 = 242, so the title's bottom meets the
// view's bottom at either width.
constexpr double kG1Adapter02HeightScaled = 113;
constexpr double kG1Adapter02HeightFixed = 16;
// Wider than the view by 8 design points, so the picture runs past the right edge; clipping the
// view itself would cut that strip off.
constexpr double kG1Adapter02ImageSide = 105;
constexpr double kG1Adapter02ImageBorderWidth = 1;
constexpr double kG1Adapter02TitleGap = 8;
constexpr double kG1Adapter02TitleWidth = 105;
constexpr double kG1Adapter02TitleHeight = 16;
constexpr double kG1Adapter02TitleFontSize = 13;

const QString kG1Adapter02TitleKey = QStringLiteral("T3");

} // namespace

G1_Adapter02::G1_Adapter02()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
{
    m_titleLbl->setFont(ui::Font::systemFont(kG1Adapter02TitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    ItemViewFilling::addInert(this, m_imgView);
    ItemViewFilling::addInert(this, m_titleLbl);
}

G1_Adapter02::~G1_Adapter02() = default;

G1_Adapter02 *G1_Adapter02::viewWithNib()
{
    auto *view = new G1_Adapter02();
    view->awakeFromNib();
    return view;
}

void G1_Adapter02::awakeFromNib()
{
    using ItemViewScale::u;
    // Only the size is replaced; the position the view already has is kept.
    const ui::Rect own = frame();
    setFrame(ui::Rect(own.x(), own.y(), u(kG1Adapter02Width), u(kG1Adapter02HeightScaled) + kG1Adapter02HeightFixed));
    const ui::Rect image = m_imgView->frame();
    m_imgView->setFrame(ui::Rect(image.x(), image.y(), u(kG1Adapter02ImageSide), u(kG1Adapter02ImageSide)));
    m_imgView->setClipsToBounds(true);
    m_imgView->setBorderWidth(kG1Adapter02ImageBorderWidth);
    m_imgView->setBorderColor(Qt::white);
    // Needs the picture's final frame, since the title hangs from its lower edge: 105 + 8 = 113 on
    // a 375-point screen.
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY() + u(kG1Adapter02TitleGap), u(kG1Adapter02TitleWidth), kG1Adapter02TitleHeight));
    kxconfig::setConfigText(m_titleLbl, kG1Adapter02TitleKey);
}

void G1_Adapter02::setData(Record record)
{
    BaseItemView::setData(record);
    ItemViewFilling::fillPictureAndTitle(record, m_imgView, m_titleLbl,
                                         ItemViewFilling::PostPictures::VideoCoverImage);
}
