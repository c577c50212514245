/*
 * Builds the two bars along a view's bottom edge and updates their texts. The edit bar starts
 * hidden with its delete half idle, and the caller passes that button back to showDeleteCount
 * whenever the selection changes. The size bar's label gets its text through refreshSize, either
 * while the bar is built or when the caller asks. Nothing is remembered here, so the returned
 * structs hold the caller's handles to the views.
 */
#include "video/OfflineScreenBars.h"

#include "video/OfflineVideoManager.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Font.h"

namespace {

const QString kBarButtonBackgroundKey = QStringLiteral("B13");
const QString kBarDividerKey = QStringLiteral("L2");
const QString kBarSelectAllKey = QStringLiteral("T3");
const QString kBarDeleteIdleKey = QStringLiteral("T2");
const QString kBarDeleteLiveKey = QStringLiteral("T7");
const QString kSizeBarKey = QStringLiteral("B1");
const QString kSizeTextKey = QStringLiteral("T1");
const ui::Rect kSizeLabelFrame(10, 10, 250, 22);
constexpr double kBarFontSize = 17;
constexpr double kSizeFontSize = 13;
constexpr int kSelectAllTag = 100;
constexpr int kDeleteTag = 101;

ui::Button *half(ui::View *bar, const ui::Rect &frame, const QString &title, int tag)
{
    auto *button = new ui::Button(frame);
    button->setTag(tag);
    kxconfig::setConfigBackground(button, kBarButtonBackgroundKey);
    button->titleLabel()->setFont(ui::Font::systemFont(kBarFontSize));
    offlinebars::setTitle(button, title);
    bar->addSubview(button);
    return button;
}

} // namespace

namespace offlinebars {

EditBar buildEditBar(ui::View *view, QObject *context, std::function<void(ui::Button *)> selectAll,
                     std::function<void(ui::Button *)> remove, ui::View *above)
{
    // Read once: in a view 667 high the bar starts at 623, and the autoresizing mask then keeps it
    // at the bottom edge and at full width.
    const ui::Rect bounds = view->bounds();
    EditBar made;
    made.bar = new ui::View(ui::Rect(0, bounds.height() - Height, bounds.width(), Height));
    made.bar->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    made.bar->setHidden(true);
    // One point is kept free between the halves for the divider. At width 375 each half is 187,
    // the right one starts at 188, and the 0.5 wide divider sits at 187.25, the middle of the gap.
    const double halfWidth = (bounds.width() - 1) / 2;
    auto *divider = new ui::View(ui::Rect(halfWidth + (1 - DividerWidth) / 2, 0, DividerWidth, Height));
    kxconfig::setConfigBackground(divider, kBarDividerKey);
    made.bar->addSubview(divider);
    made.selectAll = half(made.bar, ui::Rect(0, 0, halfWidth, Height), SelectAllTitle, kSelectAllTag);
    kxconfig::setConfigNText(made.selectAll, kBarSelectAllKey);
    made.remove = half(made.bar, ui::Rect(halfWidth + 1, 0, halfWidth, Height), DeleteTitle, kDeleteTag);
    // half() sets no text colour key and leaves touches on, so the idle look is applied before the
    // bar can be shown.
    showDeleteCount(made.remove, DeleteTitle, false);
    ui::Button *left = made.selectAll;
    ui::Button *right = made.remove;
    // Captures the button pointer by value, because `made` is a local that is gone when a tap
    // comes.
    left->addTarget(ui::TouchUpInside, context, [left, selectAll] { selectAll(left); });
    right->addTarget(ui::TouchUpInside, context, [right, remove] { remove(right); });
    view->insertSubviewAboveSubview(made.bar, above);
    return made;
}

void showDeleteCount(ui::Button *remove, const QString &title, bool anySelected)
{
    setTitle(remove, title);
    kxconfig::setConfigNText(remove, anySelected ? kBarDeleteLiveKey : kBarDeleteIdleKey);
    remove->titleLabel()->setAlpha(anySelected ? 1 : DisabledAlpha);
    // Blocks touches instead of using a disabled state, for which setTitle writes no title.
    remove->setUserInteractionEnabled(anySelected);
}

SizeBar buildSizeBar(ui::View *view, bool ask)
{
    const ui::Rect bounds = view->bounds();
    SizeBar made;
    made.bar = new ui::View(ui::Rect(0, bounds.height() - Height, bounds.width(), Height));
    made.bar->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    kxconfig::setConfigBackground(made.bar, kSizeBarKey);
    made.label = new BaseLabel(kSizeLabelFrame);
    made.label->setFont(ui::Font::boldSystemFont(kSizeFontSize));
    kxconfig::setConfigText(made.label, kSizeTextKey);
    made.bar->addSubview(made.label);
    view->addSubview(made.bar);
    if (ask)
        refreshSize(made.label);
    return made;
}

void setTitle(ui::Button *button, const QString &title)
{
    // Selected and highlighted together is a state of its own, entered while a selected button is
    // pressed.
    for (ui::ControlStates state : {ui::ControlStates(ui::ControlStateNormal), ui::ControlStates(ui::ControlStateSelected),
                                    ui::ControlStates(ui::ControlStateHighlighted),
                                    ui::ControlStates(ui::ControlStateSelected | ui::ControlStateHighlighted)})
        button->setTitle(title, state);
}

void refreshSize(BaseLabel *label, std::function<void()> answered)
{
    // Goes null when the label is destroyed, so a late report skips setText instead of following a
    // dangling pointer.
    QPointer<BaseLabel> weak = label;
    OfflineVideoManager::shareInstance().upDateSizeWork([weak, answered = std::move(answered)](const QString &text) {
        if (weak)
            weak->setText(text);
        if (answered)
            answered();
    });
}

} // namespace offlinebars
