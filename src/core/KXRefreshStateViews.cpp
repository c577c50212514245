#include "core/KXRefreshStateViews.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/kxconfig.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

void KXRefreshStateViews::build(ui::View *row, const QString &idleText, ui::ActivityIndicator::Style spinnerStyle)
{
    m_label = new ui::Label();
    m_label->setTextAlignment(ui::TextAlignment::Center);
    m_label->setFont(ui::Font::boldSystemFont(FontSize));
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setText(idleText);
    row->addSubview(m_label);
    m_spinner = new ui::ActivityIndicator(spinnerStyle);
    row->addSubview(m_spinner);
}

void KXRefreshStateViews::switchTheme(const QString &textColorKey)
{
    kxconfig::setConfigText(m_label, textColorKey);
    const auto theme = KXAppEngine::themeManager();
    const bool night = theme && theme->themeType() == KXThemeTypeNight;
    m_spinner->setStyle(night ? ui::ActivityIndicator::Style::White : ui::ActivityIndicator::Style::Gray);
}
