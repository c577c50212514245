#include "core/kxleftbarbuttonitem.h"

#include "core/KXAppEngine.h"
#include "core/KXFadeColorButton.h"

#include "foundation/UserDefaults.h"
#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kUserButton = QStringLiteral("leftUserBTN");
const QString kUserButtonWithRedPoint = QStringLiteral("leftUserBTN红点");
const QString kCommentsRedKey = QStringLiteral("commentsRed");
const QString kLeftBarTitleColorKey = QStringLiteral("T11");

ui::BarButtonItems pair(ui::View *content)
{
    return {ui::BarButtonItem::createFixedSpace(kxleftbarbuttonitem::EdgeSpace),
            ui::BarButtonItem::createWithCustomView(content)};
}

// The button inside a container of its size, so the bar places the container.
ui::BarButtonItems pairWithButton(ui::Button *button, double width)
{
    const ui::Rect frame(0, 0, width, kxleftbarbuttonitem::ButtonHeight);
    auto *container = new ui::View(frame);
    button->setFrame(frame);
    container->addSubview(button);
    return pair(container);
}

void bindAction(ui::Button *button, QObject *target, kxleftbarbuttonitem::Action action)
{
    if (action)
        button->addTarget(ui::TouchUpInside, target, std::move(action));
}

} // namespace

namespace kxleftbarbuttonitem {

ui::BarButtonItems leftRightBTNsWithImageName(const QString &imageName, const QString &highlightImageName,
                                              double width, QObject *target, Action action)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    if (!imageName.isEmpty()) {
        const bool redPoint =
            imageName == kUserButton && fnd::UserDefaults::standard().boolForKey(kCommentsRedKey);
        button->setImage(ui::imageNamed(redPoint ? kUserButtonWithRedPoint : imageName), ui::ControlStateNormal);
    }
    if (!highlightImageName.isEmpty())
        button->setImage(ui::imageNamed(highlightImageName), ui::ControlStateHighlighted);
    bindAction(button, target, std::move(action));
    return pairWithButton(button, width);
}

ui::BarButtonItems leftRightBTNsWithName(const QString &title, double width, QObject *target, Action action)
{
    auto *button = new KXFadeColorButton();
    button->titleLabel()->setFont(ui::Font::systemFont(TitleFontSize));
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kLeftBarTitleColorKey);
    // One colour is a plain title; the button's own rule would make it white.
    if (colors.size() == 1)
        button->setTitleColor(colors.first(), ui::ControlStateNormal);
    else
        button->setTitleColor(colors, ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateNormal);
    bindAction(button, target, std::move(action));
    return pairWithButton(button, width);
}

ui::BarButtonItems leftRightBTNsWithName(const QString &title, QObject *target, Action action)
{
    return leftRightBTNsWithName(title, DefaultWidth, target, std::move(action));
}

ui::BarButtonItems getLeftBackBtnWithTarget(QObject *target, Action action, double width)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setImage(ui::imageNamed(BackImage), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(BackHighlightImage), ui::ControlStateHighlighted);
    if (width > DefaultWidth)
        button->setImageEdgeInsets(ui::EdgeInsets(0, -(width - DefaultWidth), 0, 0));
    bindAction(button, target, std::move(action));
    return pairWithButton(button, width);
}

ui::BarButtonItems leftRightBTNsWithCustomView(ui::View *view, double)
{
    return pair(view);
}

} // namespace kxleftbarbuttonitem
