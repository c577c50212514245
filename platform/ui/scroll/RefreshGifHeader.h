#pragma once

#include "ui/controls/Image.h"
#include "ui/scroll/RefreshStateHeader.h"

#include <map>
#include <vector>

namespace ui {

class ImageView;

// A state header with a picture sequence per state, played beside the
// texts: while idle the idle pictures follow the pull (one frame per step
// of the pulling percentage); in the other states their pictures play in a
// loop (a single picture just shows).
class RefreshGifHeader : public RefreshStateHeader {
    Q_OBJECT

public:
    explicit RefreshGifHeader(Action action = {});
    ~RefreshGifHeader() override;

    ImageView *gifView() const { return m_gifView; }

    // `duration` is one pass through the pictures; without it each picture
    // shows for FrameDuration.
    void setImages(std::vector<Image> images, double duration, State state);
    void setImages(std::vector<Image> images, State state);
    const std::vector<Image> &images(State state) const;

    static constexpr double FrameDuration = 0.1;

    void setState(State state) override;
    void setPullingPercent(double percent) override;

protected:
    void placeSubviews() override;

private:
    void showImagesForState();

    ImageView *m_gifView;
    std::map<State, std::vector<Image>> m_images;
    std::map<State, double> m_durations;
};

} // namespace ui
