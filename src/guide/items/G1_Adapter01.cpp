#include "guide/items/G1_Adapter01.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kWidth = 165;
constexpr double kHeight = 132;
constexpr double kImageHeight = 100;
constexpr double kTitleHeight = 32;
constexpr double kLineY = 131;
constexpr double kLineHeight = 1;
constexpr double kTitleFontSize = 14;

const QString kBackgroundKey = QStringLiteral("B2");
const QString kTitleKey = QStringLiteral("T3");
const QString kLineKey = QStringLiteral("L2");

} // namespace

G1_Adapter01::G1_Adapter01()
    : m_imgView(new ui::ImageView())
    , m_titleLbl(new ui::Label())
    , m_lineView(new LineView())
{
    m_titleLbl->setFont(ui::Font::systemFont(kTitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    for (ui::View *view : {static_cast<ui::View *>(m_imgView), static_cast<ui::View *>(m_titleLbl),
                           static_cast<ui::View *>(m_lineView)}) {
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }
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
    setFrame(ui::Rect(0, 0, u(kWidth), u(kHeight)));
    kxconfig::setConfigBackground(this, kBackgroundKey);
    m_imgView->setFrame(ui::Rect(0, 0, u(kWidth), u(kImageHeight)));
    m_imgView->setClipsToBounds(true);
    m_titleLbl->setFrame(ui::Rect(0, m_imgView->frame().maxY(), u(kWidth), u(kTitleHeight)));
    kxconfig::setConfigText(m_titleLbl, kTitleKey);
    m_titleLbl->setBackgroundColor(Qt::transparent);
    m_lineView->setFrame(ui::Rect(0, u(kLineY), u(kWidth), kLineHeight));
    kxconfig::setConfigBackground(m_lineView, kLineKey);
}

void G1_Adapter01::setData(Record record)
{
    BaseItemView::setData(record);
    ItemViewFilling::fillPictureAndTitle(record, m_imgView, m_titleLbl,
                                         ItemViewFilling::PostPictures::VideoCoverImage);
}
