/*
 * Builds a transparent cell filled by one button and restyles that button through the theme
 * protocol. Both constructors run the same setup, which creates the button, styles it once and
 * then registers the cell as a theme observer; the destructor takes the registration back.
 */
#include "post/header/FeedMoreCell.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kMoreCellFontSize = 15;
const QString kMoreCellTitleKey = QStringLiteral("T5");

} // namespace

FeedMoreCell::FeedMoreCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    awakeFromNib();
}

FeedMoreCell::FeedMoreCell(const ui::Rect &frame) : ui::TableViewCell(frame) { awakeFromNib(); }

FeedMoreCell::~FeedMoreCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void FeedMoreCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_button = new ui::Button(contentView()->bounds());
    // The button starts at the content view's bounds, and this mask makes it follow later changes
    // of the cell's size.
    m_button->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_button->setTitle(Title, ui::ControlStateNormal);
    m_button->titleLabel()->setFont(ui::Font::systemFont(kMoreCellFontSize));
    contentView()->addSubview(m_button);
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void FeedMoreCell::viewSwitchTheme() { kxconfig::setConfigNText(m_button, kMoreCellTitleKey); }
