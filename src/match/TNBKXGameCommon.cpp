/*
 * Two independent helpers that keep no state: one wraps a screen's title label in a container, the
 * other builds the picture and text shown in place of a list.
 */
#include "match/TNBKXGameCommon.h"

#include "match/LiveDesignUnits.h"

#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/TextMeasure.h"

namespace {

const QString kPromptTextKey = QStringLiteral("T2");
constexpr double kPromptTop = 156;     // hp
constexpr double kPromptHeight = 245;  // hp
constexpr double kPromptGap = 12;      // hp
constexpr double kPromptTextHeight = 20; // hp
constexpr double kPromptFont = 15;

} // namespace

namespace TNBKXGameCommon {

// Call it after the title and its label are set, as the width is measured from both. Without a
// controller, or when the title view isn't a label, nothing changes; so a second call, which finds
// the container there, does nothing.
void fixTitleViewCenterWithVC(ui::ViewController *controller)
{
    if (!controller)
        return;
    auto *label = qobject_cast<ui::Label *>(controller->navigationItem()->titleView());
    if (!label)
        return;
    const double limit = ui::Screen::bounds().width();
    ui::TextMeasureOptions oneLine;
    oneLine.usesLineFragmentOrigin = false;
    // Rounded up so that a fraction of a point can't cut the text: 83.2 becomes 84. The cap comes
    // after the rounding, so the result never exceeds the screen's width.
    const double width =
        std::min(limit, std::ceil(ui::TextMeasure::size(controller->title(), label->font(), {limit, 0}, oneLine).width));
    const ui::Rect frame(0, 0, width, ui::NavigationBar::Height);
    label->setFrame(frame);
    label->setNumberOfLines(1);
    label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    label->setTextAlignment(ui::TextAlignment::Center);
    auto *container = new ui::View(frame);
    // Flexible margins on both sides share out a change in width evenly, which keeps the label's
    // container in the middle.
    container->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleWidth);
    container->addSubview(label);
    controller->navigationItem()->setTitleView(container);
}

// The view is returned without a parent; the caller has to add it to a screen.
ui::View *creatNoDataPromatViewWithPromatImage(const QString &image, const QString &content)
{
    using livedesign::hp;
    const double width = ui::Screen::bounds().width();
    auto *prompt = new ui::View(ui::Rect(0, hp(kPromptTop), width, hp(kPromptHeight)));
    prompt->setBackgroundColor(Qt::transparent);
    // Starts with an empty frame because the size is known only once the picture is set.
    auto *picture = new ui::ImageView(ui::Rect());
    picture->setImage(ui::imageNamed(image));
    const ui::Size size = picture->image().size();
    picture->setFrame(ui::Rect((width - size.width) / 2, 0, size.width, size.height));
    prompt->addSubview(picture);
    // Hangs from the picture's bottom edge. The picture isn't scaled while the gap is, so for one
    // 80 high the text starts at 80 + hp(12).
    auto *text = new ui::Label(ui::Rect(0, picture->frame().maxY() + hp(kPromptGap), width, hp(kPromptTextHeight)));
    text->setText(content);
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(text, kPromptTextKey);
    text->setFont(ui::Font::systemFont(kPromptFont));
    prompt->addSubview(text);
    return prompt;
}

} // namespace TNBKXGameCommon
