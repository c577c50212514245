#include "widgets/TitleItemCell.h"

#include "core/BaseLabel.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "ui/text/Font.h"

namespace {

const QString kTitleItemCellTitleColorKey = QStringLiteral("T3");
const QString kSelectedTitleColorKey = QStringLiteral("T7");

} // namespace

TitleItemCell::TitleItemCell(const ui::Rect &frame)
    : ui::CollectionViewCell(frame)
{
    TitleItemCell::awakeFromNib();
}

TitleItemCell::~TitleItemCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void TitleItemCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    m_content = new BaseLabel(bounds());
    m_content->setFont(ui::Font::systemFont(FontSize));
    m_content->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_content, kTitleItemCellTitleColorKey);
    addSubview(m_content);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void TitleItemCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    m_content->setFrame(bounds());
}

void TitleItemCell::configItemWith(const QString &title)
{
    m_content->setText(title);
}

void TitleItemCell::setSelected(bool selected)
{
    ui::CollectionViewCell::setSelected(selected);
    kxconfig::setConfigText(m_content, selected ? kSelectedTitleColorKey : kTitleItemCellTitleColorKey);
    m_content->setFont(ui::Font::systemFont(selected ? SelectedFontSize : FontSize));
}

void TitleItemCell::viewSwitchTheme()
{
    kxconfig::setConfigText(m_content, kxconfig::configText(m_content));
}
