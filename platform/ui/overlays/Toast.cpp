#include "ui/overlays/Toast.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/FollowKeyboard.h"
#include "ui/overlays/OverlayClock.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/OverlayWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

namespace {

constexpr double kFadeDuration = 0.15;
constexpr double kDefaultMinimumDisplayTime = 5.0;
constexpr double kBaseDisplayTime = 0.5;
constexpr double kSecondsPerCharacter = 0.06;
constexpr double kDefaultCornerRadius = 14;
constexpr Size kBoxedMinimum{100, 100};
constexpr double kPictureSize = 28;
constexpr double kPictureScale = 2;
constexpr double kPictureLine = 2;
const QColor kBlackMask(0, 0, 0, 128);

struct Defaults {
    Toast::Style style = Toast::Style::Light;
    Toast::MaskType mask = Toast::MaskType::None;
    double minimum = kDefaultMinimumDisplayTime;
    double maximum = std::numeric_limits<double>::infinity();
    double cornerRadius = kDefaultCornerRadius;
    // nullopt: the layer's own picture in the style's colour.
    std::optional<Image> info, success, error;
};

Defaults &defaults()
{
    static Defaults d;
    return d;
}

QColor panelColor(Toast::Style style)
{
    return style == Toast::Style::Dark ? QColor(0, 0, 0) : QColor(255, 255, 255, 242);
}

QColor foregroundColor(Toast::Style style)
{
    return style == Toast::Style::Dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

// The layer's own pictures: a ring with an "i", a tick or a cross.
Image drawnPicture(Toast::Kind kind, const QColor &color)
{
    const int pixels = int(kPictureSize * kPictureScale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kPictureScale, kPictureScale);
    QPen pen(color, kPictureLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const double s = kPictureSize, inset = kPictureLine;
    p.drawEllipse(QRectF(inset, inset, s - 2 * inset, s - 2 * inset));
    QPainterPath glyph;
    switch (kind) {
    case Toast::Kind::Success:
        glyph.moveTo(s * 0.3, s * 0.52);
        glyph.lineTo(s * 0.45, s * 0.66);
        glyph.lineTo(s * 0.72, s * 0.36);
        break;
    case Toast::Kind::Error:
        glyph.moveTo(s * 0.35, s * 0.35);
        glyph.lineTo(s * 0.65, s * 0.65);
        glyph.moveTo(s * 0.65, s * 0.35);
        glyph.lineTo(s * 0.35, s * 0.65);
        break;
    default:
        glyph.moveTo(s * 0.5, s * 0.45);
        glyph.lineTo(s * 0.5, s * 0.72);
        p.setBrush(color);
        p.drawEllipse(QPointF(s * 0.5, s * 0.3), kPictureLine * 0.6, kPictureLine * 0.6);
        p.setBrush(Qt::NoBrush);
        break;
    }
    p.drawPath(glyph);
    p.end();
    return Image(image, kPictureScale);
}

Image pictureFor(Toast::Kind kind, Toast::Style style)
{
    const Defaults &d = defaults();
    const std::optional<Image> &chosen =
        kind == Toast::Kind::Success ? d.success : kind == Toast::Kind::Error ? d.error : d.info;
    return chosen ? *chosen : drawnPicture(kind, foregroundColor(style));
}

// Covers its window; keeps the panel in the middle of what the keyboard
// leaves of the screen, and follows the keyboard as it moves.
class MaskView : public View {
public:
    MaskView()
    {
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        panel = new OverlayPanel;
        addSubview(panel);
        followKeyboard(this, [this] { placePanel(); });
    }

    void placePanel()
    {
        const Size size = panel->sizeThatFits({});
        const Window *w = window();
        const double covered = Keyboard::shared().coveredHeight(w ? w->host() : nullptr);
        const Rect b = bounds();
        const double midY = (b.height() - covered) / 2;
        panel->setFrame({std::round(b.midX() - size.width / 2), std::round(midY - size.height / 2), size.width,
                         size.height});
    }

    OverlayPanel *panel = nullptr;

protected:
    void layoutSubviews() override { placePanel(); }
};

class ToastState : public QObject {
public:
    static ToastState &shared()
    {
        static ToastState *state = new ToastState;
        return *state;
    }

    void present(Toast::Kind kind, const QString &text, Toast::MaskType mask)
    {
        m_kind = kind;
        m_status = text;
        m_mask = mask;
        m_shownAt = OverlayClock::current().now();
        ++m_generation;
        cancelHide();
        attach();
        refreshView(/*fadeIn=*/true);
        if (kind != Toast::Kind::Progress)
            scheduleHide(m_shownAt + Toast::displayDuration(text));
    }

    void setStatus(const QString &status)
    {
        m_status = status;
        if (m_kind != Toast::Kind::None)
            refreshView(false);
    }

    void setMask(Toast::MaskType mask)
    {
        m_mask = mask;
        if (m_kind != Toast::Kind::None)
            refreshView(false);
    }

    void restyle()
    {
        if (m_kind != Toast::Kind::None)
            refreshView(false);
    }

    void dismiss(std::optional<double> delay)
    {
        if (m_kind == Toast::Kind::None)
            return;
        const double now = OverlayClock::current().now();
        double due = now + delay.value_or(0);
        if (m_kind != Toast::Kind::Progress)
            due = std::max(due, m_shownAt + defaults().minimum);
        // A plain dismiss may bring a toast's end forward, never push it back.
        if (!delay && due >= m_hideDue)
            return;
        if (due <= now)
            hideNow();
        else
            scheduleHide(due);
    }

    Toast::Kind kind() const { return m_kind; }
    QString status() const { return m_status; }
    OverlayPanel *panel() const { return m_view && m_kind != Toast::Kind::None ? m_view->panel : nullptr; }
    View *overlay() const { return m_kind != Toast::Kind::None ? m_view.data() : nullptr; }

private:
    void attach()
    {
        Window *window = OverlayWindow::frontNormalWindow(HostWindow::current());
        if (!window) {
            // Nothing to draw in: the state alone is kept.
            if (m_view)
                m_view->removeFromSuperview();
            m_view = nullptr;
            return;
        }
        if (!m_view) {
            m_view = new MaskView;
            m_view->setAlpha(0);
        }
        m_view->setFrame(window->bounds());
        // Added again even when already there: it comes to the front, and a
        // window that keeps a cover above everything sees the addition.
        window->addSubview(m_view);
    }

    void refreshView(bool fadeIn)
    {
        if (!m_view)
            return;
        const Toast::Style style = defaults().style;
        OverlayPanel *panel = m_view->panel;
        panel->setBackgroundColor(panelColor(style));
        panel->setForegroundColor(foregroundColor(style));
        panel->setCornerRadius(defaults().cornerRadius);
        panel->setText(m_status);
        if (m_kind == Toast::Kind::Progress) {
            panel->setContent(OverlayPanel::Content::Spinner);
            panel->setMinimumSize(kBoxedMinimum);
        } else {
            const Image picture = pictureFor(m_kind, style);
            panel->setImage(picture);
            panel->setContent(picture.isNull() ? OverlayPanel::Content::TextOnly : OverlayPanel::Content::Image);
            panel->setMinimumSize(picture.isNull() ? Size() : kBoxedMinimum);
        }
        m_view->setUserInteractionEnabled(m_mask != Toast::MaskType::None);
        m_view->setBackgroundColor(m_mask == Toast::MaskType::Black ? kBlackMask : QColor());
        m_view->placePanel();
        if (fadeIn && m_view->alpha() < 1) {
            QPointer<MaskView> view = m_view;
            Animation::animate(kFadeDuration, [view] { view->setAlpha(1); });
        }
    }

    void scheduleHide(double at)
    {
        m_hideDue = at;
        const quint64 generation = m_generation;
        m_hideTask = OverlayClock::current().schedule(
            at - OverlayClock::current().now(), [this, generation] {
                if (generation == m_generation)
                    hideNow();
            },
            this);
    }

    void cancelHide()
    {
        m_hideTask.cancel();
        m_hideDue = std::numeric_limits<double>::infinity();
    }

    void hideNow()
    {
        m_kind = Toast::Kind::None;
        m_status.clear();
        cancelHide();
        const quint64 generation = ++m_generation;
        QPointer<MaskView> view = m_view;
        if (!view)
            return;
        Animation::animate(kFadeDuration, [view] { view->setAlpha(0); }, [this, view, generation](bool) {
            // A show during the fade keeps the view.
            if (!view || generation != m_generation)
                return;
            view->removeFromSuperview();
            if (m_view == view)
                m_view = nullptr;
        });
    }

    Toast::Kind m_kind = Toast::Kind::None;
    QString m_status;
    Toast::MaskType m_mask = Toast::MaskType::None;
    double m_shownAt = 0;
    double m_hideDue = std::numeric_limits<double>::infinity();
    OverlayClock::Scheduled m_hideTask;
    quint64 m_generation = 0;
    QPointer<MaskView> m_view;
};

} // namespace

Toast::Style Toast::defaultStyle()
{
    return defaults().style;
}

void Toast::setDefaultStyle(Style style)
{
    defaults().style = style;
    ToastState::shared().restyle();
}

Toast::MaskType Toast::defaultMaskType()
{
    return defaults().mask;
}

void Toast::setDefaultMaskType(MaskType mask)
{
    defaults().mask = mask;
    ToastState::shared().setMask(mask);
}

double Toast::minimumDisplayTime()
{
    return defaults().minimum;
}

void Toast::setMinimumDisplayTime(double seconds)
{
    defaults().minimum = std::max(0.0, seconds);
}

double Toast::maximumDisplayTime()
{
    return defaults().maximum;
}

void Toast::setMaximumDisplayTime(double seconds)
{
    defaults().maximum = std::max(0.0, seconds);
}

double Toast::cornerRadius()
{
    return defaults().cornerRadius;
}

void Toast::setCornerRadius(double radius)
{
    defaults().cornerRadius = std::max(0.0, radius);
    ToastState::shared().restyle();
}

void Toast::setInfoImage(const Image &image)
{
    defaults().info = image;
}

void Toast::setSuccessImage(const Image &image)
{
    defaults().success = image;
}

void Toast::setErrorImage(const Image &image)
{
    defaults().error = image;
}

void Toast::resetDefaults()
{
    defaults() = Defaults();
    ToastState::shared().restyle();
}

void Toast::show(const QString &status)
{
    show(status, defaults().mask);
}

void Toast::show(const QString &status, MaskType mask)
{
    ToastState::shared().present(Kind::Progress, status, mask);
}

void Toast::showInfo(const QString &text)
{
    ToastState::shared().present(Kind::Info, text, defaults().mask);
}

void Toast::showSuccess(const QString &text)
{
    ToastState::shared().present(Kind::Success, text, defaults().mask);
}

void Toast::showError(const QString &text)
{
    ToastState::shared().present(Kind::Error, text, defaults().mask);
}

void Toast::setStatus(const QString &status)
{
    ToastState::shared().setStatus(status);
}

void Toast::dismiss()
{
    ToastState::shared().dismiss(std::nullopt);
}

void Toast::dismissAfter(double seconds)
{
    ToastState::shared().dismiss(std::max(0.0, seconds));
}

bool Toast::isVisible()
{
    return ToastState::shared().kind() != Kind::None;
}

Toast::Kind Toast::kind()
{
    return ToastState::shared().kind();
}

QString Toast::status()
{
    return ToastState::shared().status();
}

double Toast::displayDuration(const QString &text)
{
    const double byLength = kBaseDisplayTime + kSecondsPerCharacter * text.size();
    return std::min(std::max(byLength, defaults().minimum), defaults().maximum);
}

OverlayPanel *Toast::panel()
{
    return ToastState::shared().panel();
}

View *Toast::overlay()
{
    return ToastState::shared().overlay();
}

} // namespace ui
