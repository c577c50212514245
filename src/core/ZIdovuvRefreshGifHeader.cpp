#include "core/ZIdovuvRefreshGifHeader.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

const QString kFramePattern = QStringLiteral("刷新动画%1");
const ui::Size kPictureSize(70, 85);
const ui::Rect kStateTextFrame(0, 10, 150, 20);
constexpr double kStateTextCentreY = 30;
const ui::Size kTimeTextSize(300, 40);
constexpr double kTimeTextBelowState = 18;
constexpr double kPictureLeftOfCentre = 80;

void setBoundsSize(ui::View *view, const ui::Size &size)
{
    ui::Rect b = view->bounds();
    b.size = size;
    view->setBounds(b);
}

} // namespace

ZIdovuvRefreshGifHeader::ZIdovuvRefreshGifHeader(Action action)
    : ui::RefreshGifHeader(std::move(action))
{
    const std::vector<ui::Image> frames = refreshFrames();
    const std::vector<ui::Image> first{frames.front()};
    setImages(first, State::Idle);
    setImages(frames, State::Pulling);
    setImages(first, State::WillRefresh);
    setImages(frames, State::Refreshing);
}

std::vector<ui::Image> ZIdovuvRefreshGifHeader::refreshFrames()
{
    std::vector<ui::Image> frames;
    for (int i = 1; i <= FrameCount; ++i)
        frames.push_back(ui::imageNamed(kFramePattern.arg(i)));
    return frames;
}

void ZIdovuvRefreshGifHeader::prepare()
{
    ui::RefreshGifHeader::prepare();
    ui::Rect f = frame();
    f.size.height = Height;
    setFrame(f);
}

void ZIdovuvRefreshGifHeader::placeSubviews()
{
    ui::RefreshGifHeader::placeSubviews();
    const double middleX = bounds().width() / 2;

    setBoundsSize(gifView(), kPictureSize);

    ui::Label *state = stateLabel();
    state->setFrame(kStateTextFrame);
    state->setCenter(ui::Point(middleX, kStateTextCentreY));

    ui::Label *time = lastUpdatedTimeLabel();
    setBoundsSize(time, kTimeTextSize);
    time->setCenter(ui::Point(middleX, 0));
    ui::Rect timeFrame = time->frame();
    timeFrame.origin.y = state->frame().maxY() + kTimeTextBelowState;
    time->setFrame(timeFrame);

    gifView()->setCenter(ui::Point(middleX - kPictureLeftOfCentre, state->center().y));
}
