/*
 * Draws a centred "more" row that swaps its text and arrow for a spinner while a page loads. The
 * constructor builds all the views once, and the other methods merely hide or show them. hideHint
 * and stopIndicator form a pair around a load; haveNoMore sets the flag that keeps the arrow away
 * after later loads.
 */
#include "post/FeedDetailSectionCell.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

constexpr double kMoreViewInset = 8;
constexpr double kTitleFontSize = 14;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
constexpr double kArrowGap = 6;
constexpr double kIndicatorSide = 20;

const QString kTitleKey = QStringLiteral("T1");
const QString kMoreViewKey = QStringLiteral("B2");
const QString kLineKey = QStringLiteral("L2");
const QString kArrowImage = QStringLiteral("个人中心_右箭头");

} // namespace

FeedDetailSectionCell::FeedDetailSectionCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double w = ui::Screen::bounds().width();
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    // The panel stops 8 points short of the row, so 54 gives a 46-point panel above a transparent
    // strip.
    auto *moreView = new ui::View(ui::Rect(0, 0, w, Height - kMoreViewInset));
    kxconfig::setConfigBackground(moreView, kMoreViewKey);
    contentView()->addSubview(moreView);
    auto *top = new LineView(ui::Rect(0, 0, w, 1));
    top->setConfigBackground(kLineKey);
    auto *bottom = new LineView(ui::Rect(0, moreView->frame().height() - 1, w, 1));
    bottom->setConfigBackground(kLineKey);
    moreView->addSubview(top);
    moreView->addSubview(bottom);

    m_titleLbl = new BaseLabel(ui::Rect(0, 0, w, moreView->frame().height()));
    m_titleLbl->setFont(ui::Font::systemFont(kTitleFontSize));
    m_titleLbl->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_titleLbl, kTitleKey);
    m_titleLbl->setText(MoreText);
    moreView->addSubview(m_titleLbl);

    // Placed from the row's middle, not from the text's measured width: on a 375-point screen x is
    // 187.5 + 50 + 6 = 243.5.
    m_arrow = new ui::ImageView(ui::Rect(w / 2 + 50 + kArrowGap, (moreView->frame().height() - kArrowHeight) / 2,
                                         kArrowWidth, kArrowHeight));
    m_arrow->setImage(ui::imageNamed(kArrowImage));
    moreView->addSubview(m_arrow);

    m_indicator = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    m_indicator->setFrame(ui::Rect((w - kIndicatorSide) / 2, (moreView->frame().height() - kIndicatorSide) / 2,
                                   kIndicatorSide, kIndicatorSide));
    // Hidden until hideHint, as it shares the centre with the title.
    m_indicator->setHidden(true);
    moreView->addSubview(m_indicator);
}

FeedDetailSectionCell::~FeedDetailSectionCell() = default;

double FeedDetailSectionCell::cellHeight(const std::any &)
{
    return Height;
}

void FeedDetailSectionCell::hideHint()
{
    m_indicator->setHidden(false);
    m_indicator->startAnimating();
    m_titleLbl->setHidden(true);
    m_arrow->setHidden(true);
}

void FeedDetailSectionCell::stopIndicator()
{
    m_indicator->stopAnimating();
    m_indicator->setHidden(true);
    m_titleLbl->setHidden(false);
    // The flag reads backwards: true means the end was reached, so the arrow returns only while it
    // is false.
    m_arrow->setHidden(m_haveMore);
}

void FeedDetailSectionCell::haveNoMore()
{
    // Set as well as hiding the arrow, or the next stopIndicator would show it again. The title's
    // text stays as it is.
    m_haveMore = true;
    m_arrow->setHidden(true);
}
