#pragma once

#include "ui/View.h"
#include "ui/controls/AnimatedImage.h"
#include "ui/controls/Image.h"

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace ui {

// Shows a picture placed by the content mode (scale to fill by default), or
// plays a sequence of pictures: the animation images with a duration and a
// repeat count, an animated Image (which plays as soon as it is set, like a
// still one shows), or a decoded GIF with its own frame timing. The
// highlighted picture replaces the picture while highlighted. Touches pass
// through (user interaction is off) unless switched on.
class ImageView : public View {
    Q_OBJECT

public:
    explicit ImageView(const Rect &frame = Rect());
    explicit ImageView(const Image &image);
    ~ImageView() override;

    Image image() const { return m_image; }
    void setImage(const Image &image);
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // --- Sequences ----------------------------------------------------------
    // Played by startAnimating() in place of the picture; an empty duration
    // gives each frame 1/30 s.
    const std::vector<Image> &animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<Image> images);
    const std::vector<Image> &highlightedAnimationImages() const { return m_highlightedAnimationImages; }
    void setHighlightedAnimationImages(std::vector<Image> images);
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // Times the sequence plays; 0 (the default) repeats until stopped.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count) { m_repeatCount = std::max(0, count); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_playing; }

    // A GIF with its own frame durations and loop count; it starts playing
    // at once. Setting an image or animation images replaces it.
    const AnimatedImage &animatedImage() const { return m_animated; }
    void setAnimatedImage(const AnimatedImage &animated);

    // The picture on screen now (the current frame while playing).
    Image displayedImage() const;
    // Index of the frame on screen while playing, else -1.
    int currentFrameIndex() const;

    // The shown picture's point size.
    Size intrinsicContentSize() const override;
    Size sizeThatFits(const Size &size) const override;

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;
    // The picture from a copy already cut to the rounded bounds.
    void drawRoundedContent(QPainter &painter, const Rect &rect, const Rect &bounds, double radius) override;
    bool drawsContent() const override;
    void didMoveToWindow() override;

private:
    // What plays: the frames and the moment each one ends (seconds from the start).
    struct Sequence {
        std::vector<Image> frames;
        std::vector<double> ends;
        int repeatCount = 0;
        bool fromAnimationImages = false;
    };
    void init();
    Sequence currentSequence() const;
    void play(Sequence sequence);
    void tick();
    Image stillImage() const;

    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
    std::vector<Image> m_animationImages;
    std::vector<Image> m_highlightedAnimationImages;
    double m_animationDuration = 0;
    int m_repeatCount = 0;
    AnimatedImage m_animated;

    // Playback
    bool m_playing = false;
    Sequence m_sequence;
    int m_frameIndex = -1;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace ui
