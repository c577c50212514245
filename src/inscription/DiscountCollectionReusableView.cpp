/*
 * Draws a section header as an accent bar, a bold title and an optional period in brackets, all
 * placed by hand in layoutSubviews(). Each view is given a colour key on construction, and a theme
 * switch reads that key back from the view and applies it again. The header registers itself with
 * the theme manager for its whole life, so construction and destruction must stay paired.
 */
#include "inscription/DiscountCollectionReusableView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kDiscountHeaderBackgroundKey = QStringLiteral("B2");
const QString kDiscountHeaderTitleKey = QStringLiteral("T1");
const QString kDiscountHeaderAccentKey = QStringLiteral("T5");
constexpr double kDiscountHeaderMargin = 15;
constexpr double kDiscountHeaderAccentWidth = 3;
constexpr double kDiscountHeaderAccentHeight = 14;
constexpr double kDiscountHeaderTitleGap = 8;
constexpr double kDiscountHeaderFontSize = 15;
const QString kDiscountHeaderTimeKey = QStringLiteral("T3");
constexpr double kDiscountHeaderTimeFontSize = 12;

} // namespace

DiscountCollectionReusableView::DiscountCollectionReusableView(const ui::Rect &frame)
    : ui::CollectionReusableView(frame)
{
    m_accentView = new ui::View();
    addSubview(m_accentView);
    m_titleLabel = new ui::Label();
    m_titleLabel->setFont(ui::Font::boldSystemFont(kDiscountHeaderFontSize));
    addSubview(m_titleLabel);
    m_deadLine = new ui::Label();
    m_deadLine->setFont(ui::Font::systemFont(kDiscountHeaderTimeFontSize));
    // Stays hidden until setTime(); an owner that reuses the header has to hide it again itself,
    // as setTitle() does not.
    m_deadLine->setHidden(true);
    addSubview(m_deadLine);

    kxconfig::setConfigBackground(this, kDiscountHeaderBackgroundKey);
    kxconfig::setConfigBackground(m_accentView, kDiscountHeaderAccentKey);
    kxconfig::setConfigText(m_titleLabel, kDiscountHeaderTitleKey);
    kxconfig::setConfigText(m_deadLine, kDiscountHeaderTimeKey);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

DiscountCollectionReusableView::~DiscountCollectionReusableView()
{
    // Without this the theme manager would keep an observer that no longer exists. The manager may
    // be null, here as in the constructor.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void DiscountCollectionReusableView::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(m_title);
}

void DiscountCollectionReusableView::setTime(const QString &time)
{
    // "01/02 - 01/09" is shown as "(01/02 - 01/09)".
    m_deadLine->setText(QStringLiteral("(%1)").arg(time));
    m_deadLine->setHidden(false);
    setNeedsLayout();
}

// Frames from the header's own size: it is placed by frame in grids and by
// constraints on the hero pages alike.
void DiscountCollectionReusableView::layoutSubviews()
{
    // In a header of 375 × 40 the bar's top is at (40 - 14) / 2 = 13 and the title starts at 15 +
    // 3 + 8 = 26. A title measured 60 wide puts the period at 26 + 60 + 8 = 94, with 375 - 94 - 15
    // = 266 points left for it.
    const ui::Size size = bounds().size;
    m_accentView->setFrame(ui::Rect(kDiscountHeaderMargin, (size.height - kDiscountHeaderAccentHeight) / 2,
                                    kDiscountHeaderAccentWidth, kDiscountHeaderAccentHeight));
    const double x = kDiscountHeaderMargin + kDiscountHeaderAccentWidth + kDiscountHeaderTitleGap;
    // The measured width only positions the period; the title's own frame takes all the room up to
    // the right margin. The clamp to zero covers a header narrower than x.
    const double titleWidth = std::min(m_titleLabel->sizeThatFits(size).width, std::max(0.0, size.width - x));
    m_titleLabel->setFrame(ui::Rect(x, 0, std::max(0.0, size.width - x - kDiscountHeaderMargin), size.height));
    const double timeX = x + titleWidth + kDiscountHeaderTitleGap;
    // A long title can push timeX past the right margin; the width then becomes 0 instead of
    // negative.
    m_deadLine->setFrame(ui::Rect(timeX, 0, std::max(0.0, size.width - timeX - kDiscountHeaderMargin), size.height));
}

// The keys come from the views, not from the constants above, so a background key set by the owner
// survives the switch.
void DiscountCollectionReusableView::viewSwitchTheme()
{
    kxconfig::setConfigBackground(this, kxconfig::configBackground(this));
    kxconfig::setConfigBackground(m_accentView, kxconfig::configBackground(m_accentView));
    kxconfig::setConfigText(m_titleLabel, kxconfig::configText(m_titleLabel));
    kxconfig::setConfigText(m_deadLine, kxconfig::configText(m_deadLine));
}
