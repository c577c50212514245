/*
 * Stacks the pictures of one announcement in a single bubble. bubbleHeight and the constructor
 * walk the same list by the same rules, so the frame fixed up front matches the views placed in
 * it.
 */
#include "push/VZSystemMessageImageArr.h"

#include "push/VZSystemMessageImageView.h"
#include "push/VZSystemMessageListData.h"

#include "ui/Screen.h"

namespace {

constexpr double kPictureBubbleWidth = 268.0 / 375;

} // namespace

double VZSystemMessageImageArr::bubbleWidth() { return ui::Screen::bounds().width() * kPictureBubbleWidth; }

double VZSystemMessageImageArr::bubbleHeight(const VZSystemMessageListData &record)
{
    double height = 0;
    bool first = true;
    for (const auto &item : record.data.records()) {
        // A null entry adds no height but still uses up the first place, so a list that starts
        // with one consists of rows only.
        if (item)
            height += VZSystemMessageImageView::itemHeight(*item, first, bubbleWidth());
        first = false;
    }
    return height;
}

VZSystemMessageImageArr::VZSystemMessageImageArr(const std::shared_ptr<VZSystemMessageListData> &record)
    : VZSystemMessageBGView(ui::Rect(0, 0, bubbleWidth(), bubbleHeight(*record)), nullptr)
{
    double y = 0;
    bool first = true;
    for (const auto &item : record->data.records()) {
        if (!item) {
            first = false;
            continue;
        }
        auto *view = new VZSystemMessageImageView(item, first, bubbleWidth());
        view->setFrame(ui::Rect(0, y, view->frame().width(), view->frame().height()));
        // A tap on a picture is passed on through the bubble's own selectLink.
        view->setLinkSelect([this](const Link &link) { selectLink(link); });
        addSubview(view);
        m_items << view;
        y += view->frame().height();
        first = false;
    }
}

VZSystemMessageImageArr::~VZSystemMessageImageArr() = default;
