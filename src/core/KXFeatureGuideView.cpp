#include "core/KXFeatureGuideView.h"

#include "core/KXAppEngine.h"

#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "ui/LayerAnimation.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString kBubblePicture = QStringLiteral("guidebubble");
const ui::EdgeInsets kBubbleCaps(10, 6, 6, 20);
// Where the text sits inside the bubble.
const ui::EdgeInsets kTextInsets(14, 10, 10, 10);
const QString kTextBackgroundKey = QStringLiteral("B14");
const QString kTextColorKey = QStringLiteral("T4");
const QString kShownValue = QStringLiteral("1");
constexpr double kBobDuration = 1;

} // namespace

KXFeatureGuideView *KXFeatureGuideView::showFeedDetailGuideInPoint(const ui::Point &point)
{
    return showGuide(FeedGuideDefaultsKey, FeedGuideText, point);
}

KXFeatureGuideView *KXFeatureGuideView::showQueryGuideWithUIView(ui::View *view)
{
    if (!view)
        return nullptr;
    const ui::Rect b = view->bounds();
    ui::Point point = view->convertPointToView(ui::Point(b.midX(), b.maxY()), nullptr);
    point.x += QueryGuideOffsetX;
    point.y += QueryGuideOffsetY;
    return showGuide(FilterGuideDefaultsKey, QueryGuideText, point);
}

bool KXFeatureGuideView::wasShown(const QString &defaultsKey)
{
    const QVariant value = fnd::UserDefaults::standard().objectForKey(defaultsKey);
    return value.typeId() == QMetaType::QString && value.toString() == kShownValue;
}

KXFeatureGuideView *KXFeatureGuideView::showGuide(const QString &defaultsKey, const QString &text,
                                                  const ui::Point &point)
{
    if (wasShown(defaultsKey) || !ui::Window::keyWindow())
        return nullptr;
    return new KXFeatureGuideView(point, text, ui::Font::systemFont(GuideFontSize), [defaultsKey] {
        fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
        defaults.setObject(kShownValue, defaultsKey);
        defaults.synchronize();
    });
}

KXFeatureGuideView::KXFeatureGuideView(const ui::Point &point, const QString &guide, const QFont &font,
                                       std::function<void()> dismiss)
    : m_point(point)
    , m_contentView(new ui::View())
    , m_bgImageView(new ui::ImageView(ui::imageNamed(kBubblePicture).stretchable(kBubbleCaps)))
    , m_messageLabel(new ui::Label())
    , m_dismissBlock(std::move(dismiss))
{
    setBackgroundColor(Qt::transparent);
    addSubview(m_contentView);
    m_contentView->addSubview(m_bgImageView);

    m_messageLabel->setBackgroundColor(KXAppEngine::colorForColorKey(kTextBackgroundKey));
    m_messageLabel->setTextColor(KXAppEngine::colorForColorKey(kTextColorKey));
    m_messageLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setFont(font);
    m_messageLabel->setText(guide);
    m_contentView->addSubview(m_messageLabel);

    addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { dismissView(); }));

    if (ui::Window *window = ui::Window::keyWindow()) {
        setFrame(window->bounds());
        setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        window->addSubview(this);
    }
    layoutIfNeeded();
    startBobbing();
    fnd::Dispatch::after(AutoDismiss_ms, [guideView = QPointer<KXFeatureGuideView>(this)] {
        if (guideView)
            guideView->dismissView();
    }, this);
}

KXFeatureGuideView::~KXFeatureGuideView() = default;

void KXFeatureGuideView::startBobbing()
{
    ui::LayerAnimation bob;
    bob.property = ui::LayerAnimation::Property::PositionY;
    bob.values = {m_point.y, m_point.y + BobDistance, m_point.y};
    bob.duration = kBobDuration;
    bob.curve = ui::AnimationCurve::EaseInOut;
    bob.repeatCount = HUGE_VAL;
    bob.autoreverses = false;
    bob.removedOnCompletion = true;
    m_contentView->addAnimation(bob, BubbleAnimationKey);
}

void KXFeatureGuideView::dismissView()
{
    removeFromSuperview();
    std::function<void()> block = std::move(m_dismissBlock);
    m_dismissBlock = nullptr;
    if (block)
        block();
}

void KXFeatureGuideView::layoutSubviews()
{
    const ui::Rect area = bounds();
    // The bubble's right part reaches half a picture past the point.
    const double right = m_point.x + ui::imageNamed(kBubblePicture).size().width / 2;
    const double horizontalInsets = kTextInsets.left + kTextInsets.right;
    const double verticalInsets = kTextInsets.top + kTextInsets.bottom;

    const double maxTextWidth = std::max(0.0, right - area.x() - horizontalInsets);
    // A zero width would measure without any limit.
    const double textWidth =
        maxTextWidth > 0 ? std::min(m_messageLabel->sizeThatFits(ui::Size(maxTextWidth, 0)).width, maxTextWidth) : 0;
    const double maxTextHeight = std::max(0.0, area.maxY() - m_point.y - verticalInsets);
    const double textHeight =
        std::min(m_messageLabel->sizeThatFits(ui::Size(textWidth, 0)).height, maxTextHeight);

    const double width = textWidth + horizontalInsets;
    const double height = textHeight + verticalInsets;
    m_contentView->setFrame(ui::Rect(right - width, m_point.y, width, height));
    m_bgImageView->setFrame(ui::Rect(0, 0, width, height));
    m_messageLabel->setFrame(ui::Rect(kTextInsets.left, kTextInsets.top, textWidth, textHeight));
}
