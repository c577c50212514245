#include "core/UCGetMoreCell.h"

#include "core/BaseLabel.h"

#include "core/KXAppEngine.h"

#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/text/Font.h"

namespace {

const QString kUCGetMoreCellTextColorKey = QStringLiteral("T2");
constexpr double kLabelHeight = 45;
constexpr double kFontSize = 14;
constexpr double kSpinnerSide = 20;
constexpr double kSpinnerTop = 10;

} // namespace

UCGetMoreCell::UCGetMoreCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    buildParts();
}

UCGetMoreCell::UCGetMoreCell(const ui::Rect &frame)
    : BaseTableViewCell(frame)
{
    contentView()->setFrame(frame);
    buildParts();
}

double UCGetMoreCell::cellHeight(const std::any &)
{
    return fnd::Reachability::shared().isReachable() ? Height : 0;
}

void UCGetMoreCell::buildParts()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    const double screenWidth = ui::Screen::bounds().width();

    m_label = new BaseLabel(ui::Rect(0, 0, screenWidth, kLabelHeight));
    m_label->setTextColor(KXAppEngine::colorForColorKey(kUCGetMoreCellTextColorKey));
    m_label->setFont(ui::Font::systemFont(kFontSize));
    m_label->setAdjustsFontSizeToFitWidth(true);
    m_label->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_label);

    m_active = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    m_active->setHidesWhenStopped(false);
    m_active->setFrame(ui::Rect((screenWidth - kSpinnerSide) / 2, kSpinnerTop, kSpinnerSide, kSpinnerSide));
    m_active->startAnimating();
    addSubview(m_active);
}

void UCGetMoreCell::setNeedNoMore(bool noMore)
{
    m_needNoMore = noMore;
    m_active->setHidden(noMore);
    m_label->setText(noMore ? NoMoreText : QString());
}

void UCGetMoreCell::setTextColor(const QColor &color)
{
    m_textColor = color;
    m_label->setTextColor(color);
    m_active->setColor(color);
}
