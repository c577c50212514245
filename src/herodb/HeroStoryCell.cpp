/*
 * Shows one long text in a label that fills the content view, with a thin line along the cell's
 * bottom edge, and measures the height that text needs. The height comes from the label's
 * constraints, so setCellWithStory has to run before getCellHeight. Colours are set by theme key
 * and set again on a theme switch.
 */
#include "herodb/HeroStoryCell.h"

#include "herodb/SpacedText.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/LineView.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kHeroStoryCellFontSize = 15;
constexpr double kHeroStoryCellLineSpacing = 4;
// The label runs 11 points in from either side; it wraps at what is left.
constexpr double kHeroStoryCellSideInset = 11;
constexpr double kHeroStoryCellVerticalInset = 12;
constexpr double kHeroStoryCellLineHeight = 0.5;
// One point over the fitted height keeps the bottom line off the last text line.
constexpr double kHeroStoryCellExtraHeight = 1;

const QString kHeroStoryCellBackgroundKey = QStringLiteral("B5");
const QString kHeroStoryCellTextKey = QStringLiteral("T1");
const QString kHeroStoryCellLineKey = QStringLiteral("L2");
const QString kHeroStoryCellEscapedBreak = QStringLiteral("\\n");

} // namespace

HeroStoryCell::HeroStoryCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // Qualified because virtual dispatch stops at this class during construction: a subclass's
    // awakeFromNib is not reached from here.
    HeroStoryCell::awakeFromNib();
}

HeroStoryCell::~HeroStoryCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void HeroStoryCell::awakeFromNib()
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(this, kHeroStoryCellBackgroundKey);

    m_heroStory = new ui::Label();
    m_heroStory->setNumberOfLines(0);
    m_heroStory->setLineBreakMode(ui::LineBreakMode::CharWrap);
    m_heroStory->setFont(ui::Font::systemFont(kHeroStoryCellFontSize));
    kxconfig::setConfigText(m_heroStory, kHeroStoryCellTextKey);
    contentView()->addSubview(m_heroStory);
    ui::View *content = contentView();
    ui::constraints::make(m_heroStory, [content](ui::ConstraintMaker &make) {
        make.edges().equalTo(content).insets({kHeroStoryCellVerticalInset, kHeroStoryCellSideInset,
                                              kHeroStoryCellVerticalInset, kHeroStoryCellSideInset});
    });

    m_bottomLine = new LineView();
    m_bottomLine->setConfigBackground(kHeroStoryCellLineKey);
    // Added to the cell and not to the content view, so the line has no part in the height fitted
    // in getCellHeight.
    addSubview(m_bottomLine);
    ui::constraints::make(m_bottomLine, [this](ui::ConstraintMaker &make) {
        make.bottom().left().right().equalTo(this);
        make.height().equalTo(kHeroStoryCellLineHeight);
    });

    // Comes last because viewSwitchTheme uses the label and the line without a null check; both
    // must exist before a switch can arrive.
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void HeroStoryCell::setCellWithStory(const QString &story)
{
    QString text = story;
    text.replace(kHeroStoryCellEscapedBreak, QStringLiteral("\n"));
    herodbtext::setSpacedText(m_heroStory, text, kHeroStoryCellLineSpacing);
}

double HeroStoryCell::getCellHeight()
{
    // Takes off the same side insets as the label's constraints: a 375-point screen wraps the text
    // at 375 - 22 = 353. The width comes from the screen and not from the cell, so a cell outside
    // a table can be measured too.
    m_heroStory->setPreferredMaxLayoutWidth(ui::Screen::bounds().size.width - 2 * kHeroStoryCellSideInset);
    contentView()->setNeedsLayout();
    contentView()->layoutIfNeeded();
    const ui::Size fitted = contentView()->systemLayoutSizeFittingSize(ui::Size(0, 0));
    return fitted.height + kHeroStoryCellExtraHeight;
}

void HeroStoryCell::viewSwitchTheme()
{
    kxconfig::setConfigBackground(this, kHeroStoryCellBackgroundKey);
    kxconfig::setConfigText(m_heroStory, kHeroStoryCellTextKey);
    m_bottomLine->viewSwitchTheme();
}
