#include "ui/controllers/TabBarItem.h"

#include "ui/controls/ControlColors.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace ui {

namespace {

constexpr double kTabTitleFontSize = 10;
const QColor kTabNormalTitle(146, 146, 146);

TabBarItem::TitleTextAttributes &tabBarItemAppearance(int look)
{
    static TabBarItem::TitleTextAttributes appearance[2];
    return appearance[look];
}

} // namespace

TabBarItem::Look TabBarItem::lookOf(ControlStates state)
{
    return (state & ControlStateSelected) ? SelectedLook : NormalLook;
}

TabBarItem::TitleTextAttributes TabBarItem::appearanceTitleTextAttributes(ControlStates state)
{
    if (state != ControlStateNormal && state != ControlStateSelected)
        return {};
    return tabBarItemAppearance(lookOf(state));
}

void TabBarItem::setAppearanceTitleTextAttributes(const TitleTextAttributes &attributes, ControlStates state)
{
    if (state == ControlStateNormal || state == ControlStateSelected)
        tabBarItemAppearance(lookOf(state)) = attributes;
}

TabBarItem::TabBarItem(const QString &title, const Rect &frame)
    : Button(Type::Custom, frame)
{
    m_appearance[NormalLook] = appearanceTitleTextAttributes(ControlStateNormal);
    m_appearance[SelectedLook] = appearanceTitleTextAttributes(ControlStateSelected);
    setTitle(title, ControlStateNormal);
    applyLook();
}

TabBarItem::~TabBarItem() = default;

TabBarItem::TitleTextAttributes TabBarItem::titleTextAttributes(ControlStates state) const
{
    if (state != ControlStateNormal && state != ControlStateSelected)
        return {};
    return m_own[lookOf(state)];
}

void TabBarItem::setTitleTextAttributes(const TitleTextAttributes &attributes, ControlStates state)
{
    if (state != ControlStateNormal && state != ControlStateSelected)
        return;
    m_own[lookOf(state)] = attributes;
    applyLook();
}

QFont TabBarItem::titleFont(ControlStates state) const
{
    const Look look = lookOf(state);
    if (m_own[look].font)
        return *m_own[look].font;
    return m_appearance[look].font.value_or(Font::systemFont(kTabTitleFontSize));
}

QColor TabBarItem::titleForegroundColor(ControlStates state) const
{
    const Look look = lookOf(state);
    if (m_own[look].foregroundColor)
        return *m_own[look].foregroundColor;
    const QColor system = look == SelectedLook ? controlcolors::tint() : kTabNormalTitle;
    return m_appearance[look].foregroundColor.value_or(system);
}

void TabBarItem::stateDidChange()
{
    titleLabel()->setFont(titleFont(state()));
    Button::stateDidChange();
    setNeedsLayout();
}

void TabBarItem::applyLook()
{
    setTitleColor(titleForegroundColor(ControlStateNormal), ControlStateNormal);
    setTitleColor(titleForegroundColor(ControlStateSelected), ControlStateSelected);
    setTitleColor(titleForegroundColor(ControlStateSelected), ControlStateSelected | ControlStateHighlighted);
    stateDidChange();
}

} // namespace ui
