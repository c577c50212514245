/*
 * Builds and fills a small bordered picture with a title line of the same width below it. Creation
 * has two steps, both run by viewWithNib(): the constructor attaches the subviews, then
 * awakeFromNib() sizes and colours them for the current screen. After that setData() can be called
 * repeatedly, as it replaces only the record and what is shown of it.
 */
#include "guide/items/G1_Adapter03.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kG1Adapter03Width = 75;
// Picture plus gap (75 + 8), which grow with the screen, while the title's 15 points stay fixed
// like its font size. The view is 83 + 15 = 98 high on a 375-point screen and 166 + 15 = 181 on a
// 750-point one. A change to the picture side, the gap or the title height has to be carried into
// these two values too.
constexpr double kG1Adapter03HeightScaled = 83;
constexpr double kG1Adapter03HeightFixed = 15;
constexpr double kG1Adapter03ImageSide = 75;
constexpr double kG1Adapter03ImageBorderWidth = 1;
constexpr double kG1Adapter03TitleGap = 8;
constexpr double kG1Adapter03TitleWidth = 75;
constexpr double kG1Adapter03TitleHeight = 15;
constexpr double kG1Adapter03TitleFontSize = 12;

const QString kG1Adapter03ImageBorderKey = QStringLiteral("B2");
const QString kG1Adapter03TitleKey = QStringLiteral("T3");

} // namespace

G1_Adapter03::G1_Adapter03()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
{
    m_titleLbl->setFont(ui::Font::systemFont(kG1Adapter03TitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    ItemViewFilling::addInert(this, m_imgView);
    ItemViewFilling::addInert(this, m_titleLbl);
}

G1_Adapter03::~G1_Adapter03() = default;

G1_Adapter03 *G1_Adapter03::viewWithNib()
{
    auto *view = new G1_Adapter03();
    view->awakeFromNib();
    return view;
}

void G1_Adapter03::awakeFromNib()
{
    using ItemViewScale::u;
    const ui::Rect own = frame();
    setFrame(ui::Rect(own.x(), own.y(), u(kG1Adapter03Width), u(kG1Adapter03HeightScaled) + kG1Adapter03HeightFixed));
    // The picture keeps its origin and takes only a new size.
    const ui::Rect image = m_imgView->frame();
    m_imgView->setFrame(ui::Rect(image.x(), image.y(), u(kG1Adapter03ImageSide), u(kG1Adapter03ImageSide)));
    m_imgView->setClipsToBounds(true);
    m_imgView->setBorderWidth(kG1Adapter03ImageBorderWidth);
    // The border colour is looked up by key once, during layout; setData() does not look it up
    // again.
    m_imgView->setBorderColor(KXAppEngine::colorForColorKey(kG1Adapter03ImageBorderKey));
    // Placed from the picture's lower edge, so this must come after the picture is framed.
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY() + u(kG1Adapter03TitleGap), u(kG1Adapter03TitleWidth), kG1Adapter03TitleHeight));
    kxconfig::setConfigText(m_titleLbl, kG1Adapter03TitleKey);
}

void G1_Adapter03::setData(Record record)
{
    BaseItemView::setData(record);
    ItemViewFilling::fillPictureAndTitle(record, m_imgView, m_titleLbl,
                                         ItemViewFilling::PostPictures::VideoCoverImage);
}
