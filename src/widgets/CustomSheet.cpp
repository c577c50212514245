#include "widgets/CustomSheet.h"

#include "core/LineView.h"

#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "core/kximage.h"
#include "core/kxstring.h"
#include "core/kxthemecolor.h"

#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kPanelColor = QStringLiteral("ededed");
const QString kLineColor = QStringLiteral("d0d0d0");
const QString kItemTitleColor = QStringLiteral("4d4d4d");
const QString kCancelTitleColor = QStringLiteral("404142");
const QString kHighlightColor = QStringLiteral("e3e3e3");

// Room around an item's picture and title: the picture and title together
// are centred in the cell with these gaps.
constexpr double kTitleGap = 13;
constexpr double kBottomGap = 10;
constexpr double kTitleMeasureWidth = 200;
constexpr double kUnlimitedHeight = 1e9;

QColor sheetColor(const QString &text)
{
    return kxcolor::kx_colorWithHexString(text);
}

ui::Image highlightImage()
{
    return kximage::ky_imageWithColor(sheetColor(kHighlightColor));
}

} // namespace

CustomSheet::CustomSheet()
    : ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), ui::Screen::bounds().height()))
{
}

CustomSheet::CustomSheet(const QStringList &imageNames, const QStringList &titles, Finish finish)
    : CustomSheet()
{
    m_titlesArray = titles;
    m_imgsArray = imageNames;
    m_finish = std::move(finish);
    buildBackground();
    buildItems();
}

CustomSheet::CustomSheet(ui::View *customView)
    : CustomSheet()
{
    buildBackground();
    if (!customView) {
        buildCancelRow(0);
        return;
    }
    customView->setFrame(ui::Rect(0, 0, frame().width(), customView->frame().height()));
    m_contentView->addSubview(customView);
    for (ui::View *child : customView->subviews())
        if (auto *button = dynamic_cast<ui::Button *>(child))
            button->addTarget(ui::TouchUpInside, this, [this] { dismiss(); });
    buildCancelRow(customView->frame().height());
}

void CustomSheet::buildBackground()
{
    ui::View::setBackgroundColor(Qt::transparent);
    m_bgView = new ui::Button(ui::Button::Type::Custom, frame());
    m_bgView->setBackgroundColor(kxthemecolor::coverBgColor());
    addSubview(m_bgView);
    m_contentView = new ui::View();
    m_contentView->setBackgroundColor(sheetColor(kPanelColor));
    addSubview(m_contentView);
}

void CustomSheet::buildItems()
{
    const int n = int(std::max(m_titlesArray.size(), m_imgsArray.size()));
    const int columns = n > MaxColumns - 1 ? MaxColumns : n;
    const double columnWidth = columns > 0 ? frame().width() / columns : frame().width();
    for (int i = 0; i < n; ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom);
        button->setTag(i);
        button->addTarget(ui::TouchUpInside, this, [this, button] { onClickBTN(button); });
        button->setTitleColor(sheetColor(kItemTitleColor), ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::systemFont(ItemFontSize));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
        button->setFrame(ui::Rect(columnWidth * (i % columns), (i / columns) * CellHeight, columnWidth, CellHeight));
        button->setTitle(m_titlesArray.value(i), ui::ControlStateNormal);
        button->setImage(ui::imageNamed(m_imgsArray.value(i)), ui::ControlStateNormal);
        button->setBackgroundImage(highlightImage(), ui::ControlStateHighlighted);
        placeItemContent(button, columnWidth);
        m_contentView->addSubview(button);
        m_btnsArray.push_back(button);
    }
    const int perRow = std::max(columns, 1);
    const int rows = n / perRow + (n % perRow > 0 ? 1 : 0);
    buildCancelRow(rows * CellHeight);
}

// The picture centred in the cell and the title centred under it. Left- and
// top-aligned content puts the title right of the picture, so its left
// inset takes the picture's width back.
void CustomSheet::placeItemContent(ui::Button *button, double columnWidth)
{
    const ui::Size image = button->image(ui::ControlStateNormal).size();
    const QString title = button->title(ui::ControlStateNormal);
    const double titleWidth =
        title.isEmpty() ? 0
                        : kxstring::boundingRectWithSize(title, QSizeF(kTitleMeasureWidth, kUnlimitedHeight),
                                                         button->titleLabel()->font())
                              .width();
    button->setImageEdgeInsets(ui::EdgeInsets((CellHeight - (image.height + kTitleGap + kBottomGap)) / 2,
                                              (columnWidth - image.width) / 2, 0, 0));
    button->setTitleEdgeInsets(ui::EdgeInsets((image.height + CellHeight + kBottomGap - kTitleGap) / 2,
                                              (columnWidth - titleWidth) / 2 - image.width, 0, 0));
}

void CustomSheet::buildCancelRow(double y)
{
    const double width = frame().width();
    m_lineView = new LineView(ui::Rect(0, y, width, LineHeight));
    m_lineView->setBackgroundColor(sheetColor(kLineColor));
    m_contentView->addSubview(m_lineView);

    auto *cancel = new ui::Button(ui::Button::Type::Custom);
    cancel->addTarget(ui::TouchUpInside, this, [this] { dismiss(); });
    cancel->setTitle(CancelTitle, ui::ControlStateNormal);
    cancel->setTitleColor(sheetColor(kCancelTitleColor), ui::ControlStateNormal);
    cancel->titleLabel()->setFont(ui::Font::systemFont(CancelFontSize));
    cancel->setBackgroundImage(highlightImage(), ui::ControlStateHighlighted);
    cancel->setFrame(ui::Rect(0, m_lineView->frame().y(), width, CancelHeight));
    m_contentView->addSubview(cancel);
    m_contentView->setFrame(ui::Rect(0, 0, width, cancel->frame().maxY()));
}

QString CustomSheet::buttonTitleAtIndex(qint64 index) const
{
    return index >= 0 && index < m_titlesArray.size() ? m_titlesArray.at(index) : QString();
}

QString CustomSheet::imageNameAtIndex(qint64 index) const
{
    return index >= 0 && index < m_imgsArray.size() ? m_imgsArray.at(index) : QString();
}

ui::View *CustomSheet::hostWindow() const
{
    if (ui::View *shownIn = window())
        return shownIn;
    return KXThemeWindow::shareInstance();
}

void CustomSheet::show()
{
    ui::View *window = hostWindow();
    const double bottom = window->bounds().height();
    const ui::Rect panel = m_contentView->frame();
    m_contentView->setFrame(ui::Rect(panel.x(), bottom, panel.width(), panel.height()));
    m_bgView->setAlpha(0);
    window->addSubview(this);
    ui::Animation::animate(SlideDuration, [this, bottom, panel] {
        m_bgView->setAlpha(1);
        m_contentView->setFrame(ui::Rect(panel.x(), bottom - panel.height(), panel.width(), panel.height()));
    });
    m_bgView->addTarget(ui::TouchUpInside, this, [this] { dismiss(); });
}

void CustomSheet::dismiss()
{
    const double bottom = hostWindow()->bounds().height();
    m_bgView->setAlpha(1);
    const QPointer<CustomSheet> self(this);
    ui::Animation::animate(
        SlideDuration,
        [this, bottom] {
            m_bgView->setAlpha(0);
            const ui::Rect panel = m_contentView->frame();
            m_contentView->setFrame(ui::Rect(panel.x(), bottom, panel.width(), panel.height()));
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void CustomSheet::onClickBTN(ui::Button *button)
{
    if (m_finish) {
        const Finish finish = std::exchange(m_finish, nullptr);
        finish(button->tag(), this);
    }
    dismiss();
}

void CustomSheet::setBackgroundColor(const QColor &color)
{
    m_contentView->setBackgroundColor(color);
}

QColor CustomSheet::backgroundColor() const
{
    return m_contentView->backgroundColor();
}

std::vector<ui::Button *> CustomSheet::panelButtons() const
{
    std::vector<ui::Button *> buttons;
    for (ui::View *child : m_contentView->subviews())
        if (auto *button = dynamic_cast<ui::Button *>(child))
            buttons.push_back(button);
    return buttons;
}

void CustomSheet::setLineColor(const QColor &color)
{
    m_lineColor = color;
    m_lineView->setBackgroundColor(color);
    for (ui::Button *button : panelButtons())
        button->setBackgroundImage(kximage::ky_imageWithColor(color), ui::ControlStateHighlighted);
}

void CustomSheet::setTextColor(const QColor &color)
{
    m_textColor = color;
    for (ui::Button *button : panelButtons())
        button->setTitleColor(color, ui::ControlStateNormal);
}
