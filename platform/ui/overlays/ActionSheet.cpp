#include "ui/overlays/ActionSheet.h"

#include "foundation/Log.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kCornerRadius = 13;
constexpr double kTitlePadding = 14;
constexpr double kTitleSize = 13;
constexpr double kButtonTextSize = 20;
constexpr double kSeparator = 0.5;
constexpr int kSeparatorTag = -7301;

struct Palette {
    QColor panel, text, destructive, title, separator;
};

Palette paletteFor(ActionSheet::Style style)
{
    switch (style) {
    case ActionSheet::Style::BlackTranslucent:
        return {QColor(30, 30, 30, 230), Qt::white, QColor(255, 69, 58), QColor(160, 160, 160), QColor(80, 80, 80)};
    case ActionSheet::Style::BlackOpaque:
        return {QColor(30, 30, 30), Qt::white, QColor(255, 69, 58), QColor(160, 160, 160), QColor(80, 80, 80)};
    case ActionSheet::Style::Default:
        break;
    }
    return {QColor(248, 248, 248, 245), QColor(0, 122, 255), QColor(255, 59, 48), QColor(143, 143, 143),
            QColor(0, 0, 0, 51)};
}

const QColor kDimColor(0, 0, 0, 102);

} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                         const QStringList &otherButtonTitles)
{
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_background = new Button(Button::Type::Custom);
    m_background->setBackgroundColor(kDimColor);
    m_background->addTarget(TouchUpInside, this, [this] { backgroundTapped(); });
    addSubview(m_background);
    m_choices = new View;
    m_choices->setCornerRadius(kCornerRadius);
    m_choices->setClipsToBounds(true);
    addSubview(m_choices);
    m_cancel = new View;
    m_cancel->setCornerRadius(kCornerRadius);
    m_cancel->setClipsToBounds(true);
    addSubview(m_cancel);
    m_titleLabel = new Label;
    m_titleLabel->setFont(Font::systemFont(kTitleSize));
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText(title);
    m_choices->addSubview(m_titleLabel);

    if (!destructiveButtonTitle.isEmpty()) {
        m_titles << destructiveButtonTitle;
        m_hasDestructive = true;
    }
    m_titles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_titles << cancelButtonTitle;
        m_hasCancel = true;
    }
    rebuild();
}

ActionSheet::~ActionSheet() = default;

QString ActionSheet::title() const
{
    return m_titleLabel->text();
}

void ActionSheet::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    setNeedsLayout();
}

void ActionSheet::setStyle(Style style)
{
    m_style = style;
    restyle();
}

int ActionSheet::addButton(const QString &title)
{
    const int index = m_hasCancel ? numberOfButtons() - 1 : numberOfButtons();
    m_titles.insert(index, title);
    rebuild();
    return index;
}

QString ActionSheet::buttonTitle(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles.at(index) : QString();
}

int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_hasDestructive ? 1 : 0;
    const int end = m_hasCancel ? numberOfButtons() - 1 : numberOfButtons();
    return first < end ? first : -1;
}

Button *ActionSheet::button(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)] : nullptr;
}

void ActionSheet::setClicked(QObject *context, ButtonCallback callback)
{
    m_presentation.setClicked(context, std::move(callback));
}

void ActionSheet::setWillDismiss(QObject *context, ButtonCallback callback)
{
    m_presentation.setWillDismiss(context, std::move(callback));
}

void ActionSheet::setDidDismiss(QObject *context, ButtonCallback callback)
{
    m_presentation.setDidDismiss(context, std::move(callback));
}

void ActionSheet::rebuild()
{
    for (Button *b : m_buttons)
        delete b;
    m_buttons.clear();
    for (View *v : std::vector<View *>(m_choices->subviews()))
        if (v->tag() == kSeparatorTag)
            delete v;
    for (int i = 0; i < m_titles.size(); ++i) {
        const bool isCancel = i == cancelButtonIndex();
        auto *b = new Button(Button::Type::System);
        b->setTitle(m_titles.at(i), ControlStateNormal);
        b->titleLabel()->setFont(isCancel ? Font::boldSystemFont(kButtonTextSize) : Font::systemFont(kButtonTextSize));
        b->addTarget(TouchUpInside, this, [this, i] { m_presentation.buttonTapped(i); });
        (isCancel ? m_cancel : m_choices)->addSubview(b);
        m_buttons.push_back(b);
        if (!isCancel) {
            auto *line = new View;
            line->setTag(kSeparatorTag);
            m_choices->addSubview(line);
        }
    }
    restyle();
    setNeedsLayout();
}

void ActionSheet::restyle()
{
    const Palette palette = paletteFor(m_style);
    m_choices->setBackgroundColor(palette.panel);
    m_cancel->setBackgroundColor(palette.panel);
    m_titleLabel->setTextColor(palette.title);
    for (int i = 0; i < int(m_buttons.size()); ++i)
        m_buttons[size_t(i)]->setTitleColor(i == destructiveButtonIndex() ? palette.destructive : palette.text,
                                            ControlStateNormal);
    for (View *v : m_choices->subviews())
        if (v->tag() == kSeparatorTag)
            v->setBackgroundColor(palette.separator);
}

Rect ActionSheet::cancelFrame(bool shown) const
{
    const Rect b = bounds();
    const double height = m_hasCancel ? ButtonHeight : 0;
    const Rect frame(kMargin, b.height() - kMargin - height, b.width() - 2 * kMargin, height);
    return shown ? frame : frame.offsetBy(0, b.height() - frame.minY());
}

Rect ActionSheet::choicesFrame(bool shown) const
{
    const Rect b = bounds();
    const double width = b.width() - 2 * kMargin;
    double height = 0;
    if (!title().isEmpty())
        height += m_titleLabel->sizeThatFits({width - 2 * kTitlePadding, 0}).height + 2 * kTitlePadding;
    const int choices = numberOfButtons() - (m_hasCancel ? 1 : 0);
    height += choices * ButtonHeight;
    const double bottom = m_hasCancel ? cancelFrame(true).minY() - kMargin : b.height() - kMargin;
    const Rect frame(kMargin, bottom - height, width, height);
    return shown ? frame : frame.offsetBy(0, b.height() + kMargin - frame.minY());
}

void ActionSheet::layoutSubviews()
{
    const Rect b = bounds();
    m_background->setFrame(b);
    m_choices->setFrame(choicesFrame(m_onScreen));
    m_cancel->setFrame(cancelFrame(m_onScreen));
    m_cancel->setHidden(!m_hasCancel);
    m_choices->setHidden(numberOfButtons() - (m_hasCancel ? 1 : 0) == 0 && title().isEmpty());

    const double width = m_choices->bounds().width();
    double y = 0;
    if (!title().isEmpty()) {
        const double textHeight = m_titleLabel->sizeThatFits({width - 2 * kTitlePadding, 0}).height;
        m_titleLabel->setFrame({kTitlePadding, kTitlePadding, width - 2 * kTitlePadding, textHeight});
        y = textHeight + 2 * kTitlePadding;
    }
    m_titleLabel->setHidden(title().isEmpty());
    std::vector<View *> lines;
    for (View *v : m_choices->subviews())
        if (v->tag() == kSeparatorTag)
            lines.push_back(v);
    size_t line = 0;
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        Button *button = m_buttons[size_t(i)];
        if (i == cancelButtonIndex()) {
            button->setFrame(m_cancel->bounds());
            continue;
        }
        if (line < lines.size()) {
            lines[line]->setFrame({0, y, width, kSeparator});
            lines[line]->setHidden(y == 0);
            ++line;
        }
        button->setFrame({0, y, width, ButtonHeight});
        y += ButtonHeight;
    }
}

void ActionSheet::showInView(View *view)
{
    if (m_presentation.isVisible())
        return;
    Window *owner = view ? view->window() : nullptr;
    HostWindow *host = owner && owner->host() ? owner->host() : HostWindow::current();
    if (!host) {
        fnd::log::warn(QStringLiteral("an action sheet has no screen to show on: %1").arg(title()));
        return;
    }
    m_presentation.setVisible(true);
    OverlayWindow *window = m_presentation.openWindow(host);
    setFrame(window->bounds());
    window->addSubview(this);
    m_onScreen = false;
    layoutIfNeeded();
    m_background->setAlpha(0);
    window->present();
    m_onScreen = true;
    Animation::animate(SlideDuration, [this] {
        m_background->setAlpha(1);
        m_choices->setFrame(choicesFrame(true));
        m_cancel->setFrame(cancelFrame(true));
    });
}

void ActionSheet::backgroundTapped()
{
    if (m_hasCancel)
        m_presentation.buttonTapped(cancelButtonIndex());
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_presentation.isVisible())
        return;
    m_presentation.setVisible(false);
    if (!m_presentation.announceWillDismiss(index))
        return;
    m_onScreen = false;
    m_presentation.animateDismiss(index, animated, SlideDuration, [this] {
        m_background->setAlpha(0);
        m_choices->setFrame(choicesFrame(false));
        m_cancel->setFrame(cancelFrame(false));
    });
}

} // namespace ui
