/*
 * Builds a heading strip with a label, a confirm button and a line along the bottom. The
 * constructor creates the three views without frames, and layoutSubviews places them whenever the
 * strip is laid out. A press on the button goes through confirmBtnTouched to the block given by
 * setConfirmBlock.
 */
#include "usercenter/collectionTypeHeader.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"

namespace {

const QString kHeaderBackgroundKey = QStringLiteral("B15");
const QString kHeaderLineKey = QStringLiteral("L1");
const QString kHeaderTitleKey = QStringLiteral("T3");
const QString kHeaderConfirmKey = QStringLiteral("T7");
const QString kHeaderConfirm = QStringLiteral("确定");

constexpr double kHeaderLabelX = 12;
constexpr double kHeaderLabelShort = 56;
constexpr double kHeaderConfirmWidth = 56;
constexpr double kHeaderFont = 16;
constexpr double kHeaderLine = 1;

} // namespace

collectionTypeHeader::collectionTypeHeader(const ui::Rect &frame) : ui::CollectionReusableView(frame)
{
    kxconfig::setConfigBackground(this, kHeaderBackgroundKey);
    m_line = new ui::View();
    kxconfig::setConfigBackground(m_line, kHeaderLineKey);
    addSubview(m_line);
    initData();
    m_confirmButton = new ui::Button();
    m_confirmButton->setTag(ConfirmTag);
    m_confirmButton->setTitle(kHeaderConfirm, ui::ControlStateNormal);
    m_confirmButton->titleLabel()->setFont(ui::Font::systemFont(kHeaderFont));
    kxconfig::setConfigNText(m_confirmButton, kHeaderConfirmKey);
    m_confirmButton->addTarget(ui::TouchUpInside, this, [this] { confirmBtnTouched(); });
    addSubview(m_confirmButton);
}

void collectionTypeHeader::initData()
{
    // The constructor has already called this once; a further call keeps the existing label, so no
    // second one is laid over it.
    if (m_label)
        return;
    m_label = new BaseLabel();
    m_label->setTextAlignment(ui::TextAlignment::Left);
    m_label->setFont(ui::Font::systemFont(kHeaderFont));
    kxconfig::setConfigText(m_label, kHeaderTitleKey);
    addSubview(m_label);
}

void collectionTypeHeader::layoutSubviews()
{
    ui::CollectionReusableView::layoutSubviews();
    // With strip and screen both 390 wide, the label starts at 12 and is 334 wide, and the button
    // covers 334 to 390. The label's width follows the screen, while the button and the line
    // follow the strip's own width.
    const double w = bounds().width();
    const double screen = ui::Screen::bounds().width();
    m_label->setFrame(ui::Rect(kHeaderLabelX, 0, screen - kHeaderLabelShort, Height));
    m_confirmButton->setFrame(ui::Rect(w - kHeaderConfirmWidth, 0, kHeaderConfirmWidth, Height));
    m_line->setFrame(ui::Rect(0, bounds().height() - kHeaderLine, w, kHeaderLine));
}

void collectionTypeHeader::hiddenConfirmBtn()
{
    // The button is hidden and not removed, because layoutSubviews goes on using m_confirmButton.
    if (ui::View *button = viewWithTag(ConfirmTag))
        button->setHidden(true);
}

void collectionTypeHeader::confirmBtnTouched()
{
    // The block is looked up at the press, so it may be set or replaced after construction; with
    // none set, the press does nothing.
    if (m_confirmBlock)
        m_confirmBlock();
}
