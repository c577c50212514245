#include "network/UpgrageView.h"

#include "network/KXWebAddress.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include "foundation/Log.h"

#include <QUrl>

namespace {

// Sizes on the 375-point design width, scaled to the screen's.
constexpr double kDesignWidth = 375;
constexpr double kCardWidth = 334;
constexpr double kMargin = 20;
constexpr double kTitleGap = 15;
constexpr double kSeparatorGap = 25;
constexpr double kButtonHeight = 53;
constexpr double kHeadingHeight = 23;
constexpr double kTitleHeight = 18;
constexpr double kCornerRadius = 6;
constexpr double kContentLineSpacing = 7;
constexpr double kUnlimitedHeight = 10000;
constexpr ui::Size kUpgrageViewFallbackScreen{375, 667};

const QString kCoverColor = QStringLiteral("B14");
const QString kHeadingColor = QStringLiteral("T3");
const QString kUpgrageViewTitleColor = QStringLiteral("T1");
const QString kUpgrageViewContentColor = QStringLiteral("T6");
const QString kSeparatorColor = QStringLiteral("L1");
const QString kButtonColor = QStringLiteral("T7");
const QString kHeading = QStringLiteral("升级提示");
const QString kButtonTitle = QStringLiteral("确定");

QPointer<UpgrageView> g_view;


ui::Label *label(ui::View *parent, const ui::Rect &frame, const QString &text, const QString &colorKey, double size)
{
    auto *label = new ui::Label(frame);
    label->setText(text);
    label->setTextColor(KXAppEngine::colorForColorKey(colorKey));
    label->setFont(ui::Font::systemFont(size));
    parent->addSubview(label);
    return label;
}

double bottom(const ui::View *view) { return view->frame().maxY(); }

} // namespace

UpgrageView *UpgrageView::getUpGrageView() { return g_view; }

void UpgrageView::showUpgradeView(const QString &title, const QString &content, const QString &openUrl)
{
    if (KXCommons::judgeNil(title) || KXCommons::judgeNil(content) || KXCommons::judgeNil(openUrl) || g_view)
        return;
    // The address comes from the server; a screen whose button could open nothing would only lock the user out.
    if (!KXWebAddress::isWebAddress(openUrl)) {
        fnd::log::warn(QStringLiteral("upgrade: the download address is no web address"));
        return;
    }
    ui::HostWindow *host = ui::HostWindow::current();
    const ui::Size screen = host ? host->screenSize() : kUpgrageViewFallbackScreen;
    auto *window = new ui::Window(host);
    window->setFrame(ui::Rect(ui::Point(), screen));
    window->setWindowLevel(ui::Window::LevelAlert);
    window->setUserInteractionEnabled(true);
    auto *view = new UpgrageView(title, content, openUrl, ui::Rect(ui::Point(), screen));
    view->m_window = window;
    window->addSubview(view);
    window->makeKeyAndVisible();
    g_view = view;
}

ui::Window *UpgrageView::forceUpgradeWindow() const { return m_window; }

void UpgrageView::reset()
{
    if (g_view && g_view->m_window)
        delete g_view->m_window;
    delete g_view;
    g_view = nullptr;
}

UpgrageView::UpgrageView(const QString &title, const QString &content, const QString &address,
                         const ui::Rect &screen)
    : ui::View(screen), m_address(address)
{
    setBackgroundColor(KXAppEngine::colorForColorKey(kCoverColor));
    buildCard(title, content, screen.size.width);
    m_card->setCenter(screen.center());
}

void UpgrageView::buildCard(const QString &title, const QString &content, double screenWidth)
{
    const double scale = screenWidth / kDesignWidth;
    const double width = kCardWidth * scale;
    const double margin = kMargin * scale;
    const double inner = width - 2 * margin;

    m_card = new ui::View(ui::Rect(0, 0, width, 0));
    m_card->setBackgroundColor(Qt::white);
    m_card->setCornerRadius(kCornerRadius);
    m_card->setClipsToBounds(true);
    addSubview(m_card);

    m_heading = label(m_card, ui::Rect(0, margin, width, kHeadingHeight), kHeading, kHeadingColor, 21);
    m_heading->setTextAlignment(ui::TextAlignment::Center);
    m_title = label(m_card, ui::Rect(margin, bottom(m_heading) + margin, inner, kTitleHeight), title, kUpgrageViewTitleColor, 16);

    m_content = label(m_card, ui::Rect(margin, bottom(m_title) + kTitleGap * scale, inner, 0), QString(), kUpgrageViewContentColor, 14);
    m_content->setNumberOfLines(0);
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = kContentLineSpacing;
    m_content->setAttributedText(ui::AttributedString(content, {.paragraphStyle = paragraph}));
    ui::Rect contentFrame = m_content->frame();
    contentFrame.size.height = m_content->sizeThatFits(ui::Size(inner, kUnlimitedHeight)).height;
    m_content->setFrame(contentFrame);

    m_separator = new ui::View(ui::Rect(0, bottom(m_content) + kSeparatorGap * scale, width, 1));
    m_separator->setBackgroundColor(KXAppEngine::colorForColorKey(kSeparatorColor));
    m_card->addSubview(m_separator);

    m_button = new ui::Button(ui::Rect(0, bottom(m_separator), width, kButtonHeight * scale));
    m_button->setTitle(kButtonTitle, ui::ControlStateNormal);
    m_button->setTitleColor(KXAppEngine::colorForColorKey(kButtonColor), ui::ControlStateNormal);
    m_button->titleLabel()->setFont(ui::Font::systemFont(16));
    m_button->addTarget(ui::TouchUpInside, this, [this] { openAddress(); });
    m_card->addSubview(m_button);

    ui::Rect cardFrame = m_card->frame();
    cardFrame.size.height = bottom(m_button);
    m_card->setFrame(cardFrame);
}

void UpgrageView::openAddress() { ui::UrlOpener::openUrl(QUrl(m_address)); }
