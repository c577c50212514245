#include "network/UcmConfigCell.h"

#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "ui/text/Font.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

namespace {

constexpr double kSideMargin = 20;
constexpr double kTitleTop = 10;
constexpr double kContentGap = 5;
constexpr double kLineGap = 4;
constexpr double kLineHeight = 1;
constexpr double kMeasureLimit = 1000;
constexpr double kTitleFontSize = 15;
constexpr double kContentFontSize = 12;
// A measure this small is no text worth its own room: a fixed part is used instead.
constexpr double kShortMeasure = 10;
constexpr double kEmptyTitlePart = 33;
constexpr double kTitlePadding = 15;
constexpr double kEmptyContentPart = 15;
constexpr double kRowPadding = 5;

const QString kTitleColor = QStringLiteral("T1");
const QString kContentColor = QStringLiteral("T2");
const QString kLineColor = QStringLiteral("L3");

QString shown(const QString &text) { return text.isEmpty() ? UcmConfigCell::EmptyText : text; }

double measure(const QString &text, double width, double fontSize)
{
    return kxstring::boundingRectWithSize(text, QSizeF(width, kMeasureLimit), ui::Font::systemFont(fontSize)).height();
}

BaseLabel *multiLineLabel(ui::View *parent, double fontSize, const QString &colorKey)
{
    auto *label = new BaseLabel();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setNumberOfLines(0);
    kxconfig::setConfigText(label, colorKey);
    parent->addSubview(label);
    return label;
}

} // namespace

UcmConfigCell::UcmConfigCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    m_title = multiLineLabel(contentView(), kTitleFontSize, kTitleColor);
    m_content = multiLineLabel(contentView(), kContentFontSize, kContentColor);
    m_line = new LineView();
    m_line->setConfigBackground(kLineColor);
    contentView()->addSubview(m_line);
}

void UcmConfigCell::setModel(const UCMConfigModel &model)
{
    m_title->setText(shown(model.title));
    m_content->setText(shown(model.content));
    setNeedsLayout();
}

double UcmConfigCell::heightForModel(const UCMConfigModel &model, double screenWidth)
{
    const double width = screenWidth - 2 * kSideMargin;
    const double title = model.title.isEmpty() ? 0 : measure(model.title, width, kTitleFontSize);
    const double content = model.content.isEmpty() ? 0 : measure(model.content, width, kContentFontSize);
    const double titlePart = title <= kShortMeasure ? kEmptyTitlePart : title + kTitlePadding;
    const double contentPart = content <= kShortMeasure ? kEmptyContentPart : content;
    return titlePart + contentPart + kRowPadding;
}

void UcmConfigCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double width = contentView()->bounds().size.width - 2 * kSideMargin;
    const double titleHeight = measure(m_title->text(), width, kTitleFontSize);
    m_title->setFrame(ui::Rect(kSideMargin, kTitleTop, width, titleHeight));
    const double contentHeight = measure(m_content->text(), width, kContentFontSize);
    m_content->setFrame(ui::Rect(kSideMargin, m_title->frame().maxY() + kContentGap, width, contentHeight));
    m_line->setFrame(ui::Rect(0, m_content->frame().maxY() + kLineGap, contentView()->bounds().size.width, kLineHeight));
}
