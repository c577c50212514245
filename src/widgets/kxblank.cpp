#include "widgets/kxblank.h"

#include "widgets/KXBlankView.h"

#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/controls/ImageNamed.h"

#include <QPointer>

#include <any>

namespace {

// The covered view keeps its action, the overlay the recogniser it was given.
const char kBlankActionKey = 0;     // "__blankAction__"
const char kBlankTapKey = 0;

const char *const kBlankPictures[] = {
    "空白提示-加载失败",  // KXBlankTypeLoadFailed
    "空白提示-未关注",    // KXBlankTypeNoAttention
    "空白提示-收藏",      // KXBlankTypeNoFavourite
    "空白提示-评论",      // KXBlankTypeNoComment
    "空白提示-话题",      // KXBlankTypeNoTopic
    "陌生人列表空占位符", // KXBlankTypeNoStranger
};

KXBlankView *makeBlankView(ui::View *view)
{
    auto *blank = new KXBlankView(view->bounds());
    blank->setTag(kxblank::BlankViewTag);
    blank->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view->addSubview(blank);
    return blank;
}

// One recogniser per overlay, however many actions it was given, so a tap
// runs the action once.
void ensureTapRecognizer(KXBlankView *blank, ui::View *view)
{
    if (auto *tap = blank->attachedObjectAs<QPointer<ui::TapGestureRecognizer>>(&kBlankTapKey); tap && *tap)
        return;
    auto *tap = new ui::TapGestureRecognizer();
    tap->addTarget(view, [covered = QPointer<ui::View>(view)](ui::GestureRecognizer &) {
        if (covered)
            kxblank::blankAction(covered);
    });
    blank->addGestureRecognizer(tap);
    blank->setAttachedObject(&kBlankTapKey, QPointer<ui::TapGestureRecognizer>(tap));
}

} // namespace

namespace kxblank {

KXBlankView *blankView(ui::View *view)
{
    if (!view)
        return nullptr;
    for (ui::View *subview : view->subviews()) {
        if (subview->tag() == BlankViewTag)
            return dynamic_cast<KXBlankView *>(subview);
    }
    return nullptr;
}

ui::Image imageForBlankType(qint32 type)
{
    if (type < 0 || type >= qint32(std::size(kBlankPictures)))
        return {};
    return ui::imageNamed(QString::fromUtf8(kBlankPictures[type]));
}

void showBlankWithImage(ui::View *view, const ui::Image &image, const QString &title, const QString &message,
                        std::function<void()> action, double offsetY)
{
    if (!view)
        return;
    KXBlankView *blank = blankView(view);
    if (!blank)
        blank = makeBlankView(view);
    blank->image()(image)->title()(title)->message()(message)->offsetY()(offsetY);
    if (action) {
        view->setAttachedObject(&kBlankActionKey, std::move(action));
        ensureTapRecognizer(blank, view);
    }
}

void showBlankWithImage(ui::View *view, const ui::Image &image, const QString &title, const QString &message,
                        std::function<void()> action)
{
    showBlankWithImage(view, image, title, message, std::move(action), 0);
}

void showBlankWithType(ui::View *view, qint32 type, const QString &title, const QString &message,
                       std::function<void()> action, double offsetY)
{
    showBlankWithImage(view, imageForBlankType(type), title, message, std::move(action), offsetY);
}

void showBlankWithType(ui::View *view, qint32 type, const QString &title, const QString &message,
                       std::function<void()> action)
{
    showBlankWithType(view, type, title, message, std::move(action), 0);
}

void dismissBlank(ui::View *view)
{
    if (!view)
        return;
    if (KXBlankView *blank = blankView(view))
        blank->removeFromSuperview();
    view->setAttachedObject(&kBlankActionKey, std::any());
}

void blankAction(ui::View *view)
{
    if (!view)
        return;
    // A copy: the action may dismiss the overlay, which forgets the stored one.
    auto *stored = view->attachedObjectAs<std::function<void()>>(&kBlankActionKey);
    if (stored && *stored) {
        const std::function<void()> action = *stored;
        action();
    }
}

} // namespace kxblank
