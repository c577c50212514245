/*
 * Builds and fills a tile with a picture above a centred title. viewWithNib() runs the
 * constructor, which creates and attaches the subviews, and then awakeFromNib(), which gives them
 * their frames and configured colours, so a tile made with the constructor alone has no layout.
 * setData() may follow with each new record and changes only the stored record, picture and title,
 * never the frames.
 */
#include "guide/items/G1_Adapter01.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kG1Adapter01Width = 165;
constexpr double kG1Adapter01Height = 132;
constexpr double kG1Adapter01ImageHeight = 100;
constexpr double kG1Adapter01TitleHeight = 32;
// The last design point of the 132-point tile, which is also the lowest point of the title area
// (100 to 132).
constexpr double kG1Adapter01LineY = 131;
constexpr double kG1Adapter01LineHeight = 1;
constexpr double kG1Adapter01TitleFontSize = 14;

const QString kG1Adapter01BackgroundKey = QStringLiteral("B2");
const QString kG1Adapter01TitleKey = QStringLiteral("T3");
const QString kG1Adapter01LineKey = QStringLiteral("L2");

} // namespace

G1_Adapter01::G1_Adapter01()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
    , m_lineView(new LineView())
{
    m_titleLbl->setFont(ui::Font::systemFont(kG1Adapter01TitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    ItemViewFilling::addInert(this, m_imgView);
    ItemViewFilling::addInert(this, m_titleLbl);
    ItemViewFilling::addInert(this, m_lineView);
}

G1_Adapter01::~G1_Adapter01() = default;

G1_Adapter01 *G1_Adapter01::viewWithNib()
{
    auto *view = new G1_Adapter01();
    view->awakeFromNib();
    return view;
}

void G1_Adapter01::awakeFromNib()
{
    using ItemViewScale::u;
    setFrame(ui::Rect(0, 0, u(kG1Adapter01Width), u(kG1Adapter01Height)));
    kxconfig::setConfigBackground(this, kG1Adapter01BackgroundKey);
    m_imgView->setFrame(ui::Rect(0, 0, u(kG1Adapter01Width), u(kG1Adapter01ImageHeight)));
    m_imgView->setClipsToBounds(true);
    // The top comes from the picture's frame, so the picture must be framed first. On a 375-point
    // screen the title runs from 100 to 132, the tile's full height.
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY(), u(kG1Adapter01Width), u(kG1Adapter01TitleHeight)));
    kxconfig::setConfigText(m_titleLbl, kG1Adapter01TitleKey);
    // Lets the tile's own background show behind the title.
    m_titleLbl->setBackgroundColor(Qt::transparent);
    // The position scales but the thickness does not: on a 750-point screen the line starts at 262
    // and is still 1 point high.
    m_lineView->setFrame(ui::Rect(0, u(kG1Adapter01LineY), u(kG1Adapter01Width), kG1Adapter01LineHeight));
    kxconfig::setConfigBackground(m_lineView, kG1Adapter01LineKey);
}

void G1_Adapter01::setData(Record record)
{
    // The record is copied to the base, not moved, because the fill below still reads it.
    BaseItemView::setData(record);
    ItemViewFilling::fillPictureAndTitle(record, m_imgView, m_titleLbl,
                                         ItemViewFilling::PostPictures::VideoCoverImage);
}
