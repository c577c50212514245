#include "ui/scroll/RefreshGifHeader.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {
// Gap between the pictures and the state text.
constexpr double kTextGap = 20;
}

RefreshGifHeader::RefreshGifHeader(Action action)
    : RefreshStateHeader(std::move(action)), m_gifView(new ImageView())
{
    addSubview(m_gifView);
}

RefreshGifHeader::~RefreshGifHeader() = default;

void RefreshGifHeader::setImages(std::vector<Image> images, double duration, State state)
{
    if (images.empty()) {
        m_images.erase(state);
        m_durations.erase(state);
    } else {
        m_durations[state] = duration > 0 ? duration : FrameDuration * double(images.size());
        m_images[state] = std::move(images);
    }
    if (state == this->state())
        showImagesForState();
}

void RefreshGifHeader::setImages(std::vector<Image> images, State state)
{
    const double duration = FrameDuration * double(images.size());
    setImages(std::move(images), duration, state);
}

const std::vector<Image> &RefreshGifHeader::images(State state) const
{
    static const std::vector<Image> none;
    const auto it = m_images.find(state);
    return it == m_images.end() ? none : it->second;
}

void RefreshGifHeader::showImagesForState()
{
    const std::vector<Image> &frames = images(state());
    if (frames.empty())
        return;
    m_gifView->stopAnimating();
    if (state() == State::Idle || frames.size() == 1) {
        // Idle pictures follow the pull (setPullingPercent); one picture just shows.
        m_gifView->setAnimationImages({});
        const double p = std::clamp(pullingPercent(), 0.0, 1.0);
        const size_t index = std::min(frames.size() - 1, size_t(double(frames.size()) * p));
        m_gifView->setImage(frames[state() == State::Idle ? index : 0]);
        return;
    }
    m_gifView->setAnimationImages(frames);
    m_gifView->setAnimationDuration(m_durations[state()]);
    m_gifView->startAnimating();
}

void RefreshGifHeader::setState(State newState)
{
    if (newState == state())
        return;
    RefreshStateHeader::setState(newState);
    showImagesForState();
}

void RefreshGifHeader::setPullingPercent(double percent)
{
    RefreshStateHeader::setPullingPercent(percent);
    if (state() == State::Idle)
        showImagesForState();
}

void RefreshGifHeader::placeSubviews()
{
    RefreshStateHeader::placeSubviews();
    const Rect b = bounds();
    if (stateLabel()->isHidden() && lastUpdatedTimeLabel()->isHidden()) {
        m_gifView->setContentMode(ContentMode::Center);
        m_gifView->setFrame(b);
        return;
    }
    // The pictures end a little left of the text's centred run.
    const double textWidth = std::max(stateLabel()->sizeThatFits(b.size).width,
                                      lastUpdatedTimeLabel()->isHidden()
                                          ? 0.0
                                          : lastUpdatedTimeLabel()->sizeThatFits(b.size).width);
    m_gifView->setContentMode(ContentMode::Right);
    m_gifView->setFrame({0, 0, std::max(0.0, b.width() / 2 - textWidth / 2 - kTextGap), b.height()});
}

} // namespace ui
