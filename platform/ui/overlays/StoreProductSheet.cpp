#include "ui/overlays/StoreProductSheet.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/overlays/OverlayWindow.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QRegularExpression>

namespace ui {

namespace {

constexpr double kBarHeight = 64;
constexpr double kStatusBarHeight = 20;
constexpr double kDoneWidth = 70;
constexpr double kSideMargin = 16;
constexpr double kStoreProductSheetTitleSize = 17;
constexpr double kProductSize = 15;
const QColor kBarColor(247, 247, 247);
const QColor kSheetColor(Qt::white);
const QColor kTint(0, 122, 255);
const QColor kProductColor(60, 60, 60);

const QString kTitle = QStringLiteral("Store");
const QString kDone = QStringLiteral("Done");
const QString kProductFormat = QStringLiteral("Product %1");
const QString kUnavailable = QStringLiteral("This product is not available.");

bool isStoreIdentifier(const QString &identifier)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(identifier).hasMatch();
}

} // namespace

StoreProductSheet::StoreProductSheet()
{
    setBackgroundColor(kSheetColor);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_bar = new View;
    m_bar->setBackgroundColor(kBarColor);
    addSubview(m_bar);
    m_titleLabel = new Label;
    m_titleLabel->setFont(Font::boldSystemFont(kStoreProductSheetTitleSize));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText(kTitle);
    m_bar->addSubview(m_titleLabel);
    m_done = new Button(Button::Type::System);
    m_done->setTitle(kDone, ControlStateNormal);
    m_done->setTitleColor(kTint, ControlStateNormal);
    m_done->titleLabel()->setFont(Font::boldSystemFont(kStoreProductSheetTitleSize));
    m_done->addTarget(TouchUpInside, this, [this] {
        if (m_presented)
            m_didFinish(*this);
    });
    m_bar->addSubview(m_done);
    m_productLabel = new Label;
    m_productLabel->setFont(Font::systemFont(kProductSize));
    m_productLabel->setTextColor(kProductColor);
    m_productLabel->setTextAlignment(TextAlignment::Center);
    m_productLabel->setNumberOfLines(0);
    addSubview(m_productLabel);
}

StoreProductSheet::~StoreProductSheet()
{
    if (m_ownWindow)
        m_ownWindow->deleteLater();
}

void StoreProductSheet::loadProduct(const QString &itemIdentifier, std::function<void(bool)> completion)
{
    const bool loaded = isStoreIdentifier(itemIdentifier);
    m_product = loaded ? itemIdentifier : QString();
    m_productLabel->setText(loaded ? kProductFormat.arg(itemIdentifier) : kUnavailable);
    setNeedsLayout();
    if (completion)
        completion(loaded);
}

QString StoreProductSheet::accessibleText() const
{
    return m_productLabel->text();
}

void StoreProductSheet::setDidFinish(QObject *context, std::function<void(StoreProductSheet &)> callback)
{
    m_didFinish.set(context, std::move(callback));
}

void StoreProductSheet::present(bool animated)
{
    if (m_presented)
        return;
    HostWindow *host = HostWindow::current();
    if (!host)
        return;
    Window *window = OverlayWindow::frontNormalWindow(host);
    if (!window) {
        auto *own = new OverlayWindow(Window::LevelNormal, host);
        own->present();
        m_ownWindow = own;
        window = own;
    }
    m_presented = true;
    const Rect shown = window->bounds();
    setFrame(shown.offsetBy(0, shown.height()));
    window->addSubview(this);
    layoutIfNeeded();
    if (animated)
        Animation::animate(SlideDuration, [this, shown] { setFrame(shown); });
    else
        setFrame(shown);
}

void StoreProductSheet::dismiss(bool animated, std::function<void()> completion)
{
    if (!m_presented)
        return;
    m_presented = false;
    if (!animated || !superview()) {
        finishDismiss(completion);
        return;
    }
    const Rect hidden = superview()->bounds().offsetBy(0, superview()->bounds().height());
    QPointer<StoreProductSheet> self(this);
    Animation::animate(SlideDuration, [this, hidden] { setFrame(hidden); }, [self, completion](bool) {
        if (self)
            self->finishDismiss(completion);
    });
}

void StoreProductSheet::finishDismiss(const std::function<void()> &completion)
{
    if (superview())
        removeFromSuperview();
    if (auto *own = static_cast<OverlayWindow *>(m_ownWindow.data())) {
        own->setHidden(true);
        own->deleteLater();
        m_ownWindow = nullptr;
    }
    if (completion)
        completion();
}

void StoreProductSheet::layoutSubviews()
{
    const Rect b = bounds();
    m_bar->setFrame({0, 0, b.width(), kBarHeight});
    const double barContentTop = kStatusBarHeight, barContentHeight = kBarHeight - kStatusBarHeight;
    m_titleLabel->setFrame({kDoneWidth, barContentTop, b.width() - 2 * kDoneWidth, barContentHeight});
    m_done->setFrame({b.width() - kDoneWidth, barContentTop, kDoneWidth, barContentHeight});
    const double textWidth = b.width() - 2 * kSideMargin;
    const double textHeight = m_productLabel->sizeThatFits({textWidth, 0}).height;
    m_productLabel->setFrame({kSideMargin, kBarHeight + (b.height() - kBarHeight - textHeight) / 2, textWidth,
                              textHeight});
}

} // namespace ui
