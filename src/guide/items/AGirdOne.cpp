/*
 * Makes a white grid tile with a fixed picture, a centred title below it and a thin line at the
 * bottom edge. The constructor only creates and attaches the subviews; sizes, colours and the
 * picture come from awakeFromNib, which viewWithNib calls straight after construction.
 */
#include "guide/items/AGirdOne.h"

#include "guide/items/ItemViewScale.h"

#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kAGirdOneWidth = 168;
constexpr double kAGirdOneHeight = 132;
constexpr double kAGirdOneImageHeight = 100;
// Picture and title fill the tile exactly: 100 + 32 = 132.
constexpr double kAGirdOneTitleHeight = 32;
// 131 plus the line's height of 1 meets the tile's 132, so the line lies over the last strip of
// the title's area.
constexpr double kAGirdOneLineY = 131;
constexpr double kAGirdOneLineHeight = 1;
constexpr double kAGirdOneTitleFontSize = 14;

const QString kAGirdOneBackgroundKey = QStringLiteral("B2");
const QString kAGirdOneTitleKey = QStringLiteral("T3");
const QString kAGirdOneLineKey = QStringLiteral("L2");
const QString kAGirdOnePicture = QStringLiteral("ASD.jpg");

} // namespace

AGirdOne::AGirdOne()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
    , m_lineView(new LineView())
{
    m_titleLbl->setFont(ui::Font::systemFont(kAGirdOneTitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_imgView);
    addSubview(m_titleLbl);
    // Attached after the title, whose frame it overlaps.
    addSubview(m_lineView);
}

AGirdOne::~AGirdOne() = default;

AGirdOne *AGirdOne::viewWithNib()
{
    auto *view = new AGirdOne();
    view->awakeFromNib();
    return view;
}

void AGirdOne::awakeFromNib()
{
    using ItemViewScale::u;
    setFrame(ui::Rect(0, 0, u(kAGirdOneWidth), u(kAGirdOneHeight)));
    kxconfig::setConfigBackground(this, kAGirdOneBackgroundKey);
    // Set after the configured background, so white is the last colour applied here.
    setBackgroundColor(Qt::white);
    m_imgView->setFrame(ui::Rect(0, 0, u(kAGirdOneWidth), u(kAGirdOneImageHeight)));
    m_imgView->setClipsToBounds(true);
    m_imgView->setImage(ui::imageNamed(kAGirdOnePicture));
    // Takes its top from the picture's bottom edge, so the picture must be framed first.
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY(), u(kAGirdOneWidth), u(kAGirdOneTitleHeight)));
    kxconfig::setConfigText(m_titleLbl, kAGirdOneTitleKey);
    // Lets the tile's white show behind the text.
    m_titleLbl->setBackgroundColor(Qt::transparent);
    // The position goes through u but the thickness does not, so the line stays 1 high at any
    // screen width.
    m_lineView->setFrame(ui::Rect(0, u(kAGirdOneLineY), u(kAGirdOneWidth), kAGirdOneLineHeight));
    kxconfig::setConfigBackground(m_lineView, kAGirdOneLineKey);
}
