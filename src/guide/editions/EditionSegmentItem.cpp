/*
 * Builds a tab item from a picture and a title laid over it, and later restyles that same item as
 * it is selected or deselected. make() marks the two subviews with tags and changeToState() finds
 * them again by those tags, so nothing is kept between calls. make() sets no title colour itself;
 * the colours come with a state change.
 */
#include "guide/editions/EditionSegmentItem.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/OutlineLabel.h"

namespace {
// Picture and title share this frame, so the centred title sits on the picture. Its right edge is
// 12 + 52 = 64, just inside the item's width of 65.
const ui::Rect kSegmentItemFace(12, 12, 52, 26);
constexpr double kSegmentTitleFontSize = 16;
const QString kSegmentPlainTitleKey = QStringLiteral("T12");
const QString kSegmentSelectedTitleKey = QStringLiteral("T13");
// The selected title's gradient runs over the middle of the label.
constexpr ui::OutlineLabel::GradientSpan kSegmentSelectedGradientSpan{0.2, 0.8};
}

namespace EditionSegmentItem {

ui::View *make(double height, const QString &title, const QString &unselectedImage)
{
    auto *item = new ui::View(ui::Rect(0, 0, Width, height));
    auto *image = new ui::ImageView(kSegmentItemFace);
    image->setTag(ImageTag);
    image->setImage(ui::imageNamed(unselectedImage));
    item->addSubview(image);

    auto *label = new ui::OutlineLabel(kSegmentItemFace);
    label->setTag(LabelTag);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(QColor(Qt::transparent));
    label->setFont(ui::Font::systemFont(kSegmentTitleFontSize));
    label->setText(title);
    item->addSubview(label);
    return item;
}

void changeToState(ui::View *item, KXScrollSegmentItemState state, const QString &unselectedImage)
{
    if (!item)
        return;
    // A missing subview, or one of another type under the tag, gives null here, so each is checked
    // before use.
    auto *image = qobject_cast<ui::ImageView *>(item->viewWithTag(ImageTag));
    auto *label = qobject_cast<ui::OutlineLabel *>(item->viewWithTag(LabelTag));
    if (state == KXScrollSegmentItemStateNormal) {
        if (image)
            image->setImage(ui::imageNamed(unselectedImage));
        // Undoes what a selection has set on the label before the plain key is applied; otherwise
        // a deselected tab would keep its gradient and base colour.
        if (label) {
            label->clearGradient();
            label->setGradientSpan(std::nullopt);
            label->setBaseColor(QColor());
            kxconfig::setConfigText(label, kSegmentPlainTitleKey);
        }
        return;
    }
    // A state other than normal or selected leaves the item as it is.
    if (state != KXScrollSegmentItemStateSelected)
        return;
    if (image)
        image->setImage(ui::imageNamed(SelectedImage));
    if (!label)
        return;
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kSegmentSelectedTitleKey);
    // A gradient needs two colours. With one, the title is drawn plainly in it; with none, the
    // text colour is an invalid QColor. An earlier gradient is cleared in both cases.
    if (colors.size() < 2) {
        label->clearGradient();
        label->setGradientSpan(std::nullopt);
        label->setBaseColor(QColor());
        kxconfig::setConfigText(label, QString());
        label->setTextColor(colors.isEmpty() ? QColor() : colors.first());
        return;
    }
    // The colours are read afresh at each selection, not kept under a key.
    kxconfig::setConfigText(label, QString());
    // Only the ends of the list count: of three colours, the middle one is not used.
    label->setGradientColors(colors.first(), colors.last());
    label->setGradientSpan(kSegmentSelectedGradientSpan);
    label->setTextColor(QColor(Qt::white));
    label->setBaseColor(QColor(Qt::white));
}

} // namespace EditionSegmentItem
