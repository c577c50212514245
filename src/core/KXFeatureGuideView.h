#pragma once

#include "ui/View.h"

#include <QFont>
#include <QString>

#include <functional>

namespace ui {
class ImageView;
class Label;
}

// A one-time speech bubble over the whole window that points at a control
// the first time the user meets it, bobs gently, and goes on a tap or after
// five seconds. Each guide remembers in a user default that it was seen, and
// then never shows again; the flag is written only when the bubble goes.
class KXFeatureGuideView : public ui::View {
    Q_OBJECT

public:
    // Both answer null, showing nothing, once their guide has been seen (or
    // when there is no window to show it on).
    static KXFeatureGuideView *showFeedDetailGuideInPoint(const ui::Point &point);
    // Points below the middle of the view's bottom edge.
    static KXFeatureGuideView *showQueryGuideWithUIView(ui::View *view);

    // Builds the guide on the key window (the application's window) with its
    // bubble's top-right part at the point (window coordinates).
    KXFeatureGuideView(const ui::Point &point, const QString &guide, const QFont &font,
                       std::function<void()> dismiss);
    ~KXFeatureGuideView() override;

    // Takes the guide off the window, then runs the dismiss block once.
    void dismissView();

    ui::View *contentView() const { return m_contentView; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::Label *messageLabel() const { return m_messageLabel; }
    const std::function<void()> &dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }

    void layoutSubviews() override;

    static inline const QString FeedGuideDefaultsKey = QStringLiteral("showFeedGuide");
    static inline const QString FilterGuideDefaultsKey = QStringLiteral("showFilterGuide");
    static inline const QString FeedGuideText = QStringLiteral("这里可以进行榜单和性别的筛选哟");
    static inline const QString QueryGuideText = QStringLiteral("可以在这里查询哟");
    static inline const QString BubbleAnimationKey = QStringLiteral("position.y");
    static constexpr int AutoDismiss_ms = 5000;
    static constexpr double GuideFontSize = 14;
    static constexpr double BobDistance = 5;
    // The query guide's point, from the middle of the view's bottom edge.
    static constexpr double QueryGuideOffsetX = 18;
    static constexpr double QueryGuideOffsetY = 25;

private:
    static bool wasShown(const QString &defaultsKey);
    static KXFeatureGuideView *showGuide(const QString &defaultsKey, const QString &text, const ui::Point &point);
    void startBobbing();

    ui::Point m_point;
    ui::View *m_contentView;
    ui::ImageView *m_bgImageView;
    ui::Label *m_messageLabel;
    std::function<void()> m_dismissBlock;
};
