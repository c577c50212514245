#include "comment/KXFaceboard.h"

#include "comment/FaceBoard.h"
#include "comment/FaceBoardDelegate.h"
#include "comment/KXFaceBoardDelegate.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/KXLineView.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/TextView.h"

#include <QString>

#include <utility>

namespace {

constexpr double kKXFaceboardBoardHeight = 177;
// The strip's height as built; the layout step gives it the rest of the panel.
constexpr double kKXFaceboardStripHeight = 40;
constexpr double kKXFaceboardTabWidth = 80;
constexpr double kKXFaceboardSendWidth = 80;
constexpr double kKXFaceboardLineHeight = 1;

const QString kKXFaceboardSendTitle = QStringLiteral("发送");
const QString kKXFaceboardBackgroundKey = QStringLiteral("B3");
const QString kKXFaceboardStripKey = QStringLiteral("B13");
const QString kKXFaceboardLineKey = QStringLiteral("L3");
const QString kKXFaceboardSendTitleKey = QStringLiteral("T4");
const QString kKXFaceboardTabSelectedKey = QStringLiteral("B3");
const QString kKXFaceboardFaceTabImage = QStringLiteral("emoji13");
const std::pair<ui::ControlStates, const char *> kKXFaceboardSendBackgrounds[] = {
    {ui::ControlStateNormal, "BT1_normal"},
    {ui::ControlStateHighlighted, "BT1_highlighted"},
    {ui::ControlStateSelected, "BT1_selected"},
    {ui::ControlStateDisabled, "BT1_disabled"},
};

// A plain fill of the key's colour, without corners or border; null (no
// picture of the state's own) when the table lacks the key.
ui::Image kxFaceboardFill(const QString &colorKey)
{
    return kximage::ky_imageWithColor(KXAppEngine::colorForColorKey(colorKey), ui::Size(1, 1));
}

} // namespace

KXFaceboard *KXFaceboard::faceboard()
{
    return new KXFaceboard();
}

KXFaceboard::KXFaceboard()
    : ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), Height))
{
    const double width = ui::Screen::bounds().width();
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleBottomMargin);

    m_faceBoard = new FaceBoard(ui::Rect(0, 0, width, kKXFaceboardBoardHeight));
    m_faceBoard->setDelegate(this);
    addSubview(m_faceBoard);

    m_bottomView = new ui::View(ui::Rect(0, kKXFaceboardBoardHeight, width, kKXFaceboardStripHeight));
    m_bottomView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(m_bottomView);

    m_faceBtn = new ui::Button(ui::Button::Type::Custom,
                               ui::Rect(0, 0, kKXFaceboardTabWidth, m_bottomView->frame().height()));
    m_faceBtn->setTag(FaceTabTag);
    m_faceBtn->setAutoresizingMask(ui::FlexibleRightMargin | ui::FlexibleHeight);
    m_faceBtn->addTarget(ui::TouchUpInside, this,
                         [this](ui::Control &sender) { onChangeInputBoard(static_cast<ui::Button *>(&sender)); });
    m_bottomView->addSubview(m_faceBtn);
    m_tabs.push_back(m_faceBtn);

    m_sendBtn = new ui::Button(ui::Button::Type::Custom,
                               ui::Rect(width - kKXFaceboardSendWidth, 0, kKXFaceboardSendWidth,
                                        m_bottomView->frame().height()));
    m_sendBtn->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleHeight);
    m_sendBtn->setTitle(kKXFaceboardSendTitle, ui::ControlStateNormal);
    m_sendBtn->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { onSendInputBoard(&sender); });
    m_bottomView->addSubview(m_sendBtn);

    auto *line = new KXLineView(ui::Rect(0, 0, width, kKXFaceboardLineHeight));
    line->setAutoresizingMask(ui::FlexibleWidth);
    line->setConfigBackground(kKXFaceboardLineKey);
    m_bottomView->addSubview(line);

    layoutPanel();
}

KXFaceboard::~KXFaceboard()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void KXFaceboard::layoutPanel()
{
    for (size_t n = 0; n < m_tabs.size(); ++n) {
        ui::Rect tab = m_tabs[n]->frame();
        tab.origin.x = double(n) * tab.width();
        m_tabs[n]->setFrame(tab);
    }
    const double boardBottom = m_faceBoard->frame().maxY();
    ui::Rect strip = m_bottomView->frame();
    strip.origin.y = boardBottom;
    strip.size.height = frame().height() - boardBottom;
    m_bottomView->setFrame(strip);
    if (!m_tabs.empty())
        onChangeInputBoard(m_tabs.front());
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

ui::TextView *KXFaceboard::inputTextView() const
{
    return m_inputTextView;
}

void KXFaceboard::setInputTextView(ui::TextView *textView)
{
    m_inputTextView = textView;
    m_faceBoard->setInputTextView(textView);
}

void KXFaceboard::onChangeInputBoard(ui::Button *tab)
{
    if (tab && tab->tag() == FaceTabTag) {
        m_faceBoard->setHidden(false);
        m_faceBoard->setType(0);
    }
    for (ui::Button *each : m_tabs)
        each->setSelected(each == tab);
}

void KXFaceboard::onSendInputBoard(ui::Control * /*sender*/)
{
    if (auto *delegate = dynamic_cast<KXFaceBoardDelegate *>(m_sendDelegate.data()))
        delegate->KXFaceBoardSend();
}

void KXFaceboard::textViewDidChange(ui::TextView *textView)
{
    // Each deletion of the board tells this method again; those calls only
    // pass the step on, so a text far past the cap is trimmed in a loop
    // rather than one nested call per character.
    if (textView && !m_trimming) {
        m_trimming = true;
        while (textView->text().size() > m_maxLength) {
            const QString before = textView->text();
            m_faceBoard->backFace();
            if (textView->text() == before)
                break; // nothing left before the caret
        }
        m_trimming = false;
    }
    if (auto *delegate = dynamic_cast<FaceBoardDelegate *>(m_delegate.data()))
        delegate->textViewDidChange(m_inputTextView);
}

void KXFaceboard::viewSwitchTheme()
{
    kxconfig::setConfigBackground(this, kKXFaceboardBackgroundKey);
    kxconfig::setConfigBackground(m_bottomView, kKXFaceboardStripKey);
    m_faceBtn->setImage(ui::imageNamed(kKXFaceboardFaceTabImage), ui::ControlStateNormal);
    kxconfig::setConfigNText(m_sendBtn, kKXFaceboardSendTitleKey);
    for (const auto &[state, key] : kKXFaceboardSendBackgrounds)
        m_sendBtn->setBackgroundImage(kxFaceboardFill(QString::fromLatin1(key)), state);
    for (ui::Button *tab : m_tabs)
        tab->setBackgroundImage(kxFaceboardFill(kKXFaceboardTabSelectedKey), ui::ControlStateSelected);
}
