/*
 * Builds the row's views once, in the constructor, and afterwards only changes their colours and
 * images. The owner fills in the cover and the title text, then calls setContentColor(), which
 * reads the text back from the label; the text must therefore be set first. On a theme switch the
 * cell renews its background and arrow itself, while the title keeps its colours until
 * setContentColor() is called again.
 */
#include "comment/PhotoMainCell.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

namespace {

// Frames for a row 320 points wide; the autoresizing keeps them in place.
const ui::Rect kPhotoMainCellArrowFrame(300, 28, 8, 13);
const ui::Rect kPhotoMainCellFaceFrame(13, 10, 50, 50);
const ui::Rect kPhotoMainCellTitleFrame(76, 24, 180, 21);
// The line fills the last point of the row: 69 + 1 is RowHeight, so the two must change together.
const ui::Rect kPhotoMainCellLineFrame(0, 69, 320, 1);
constexpr double kPhotoMainCellTitleFontSize = 16;

const QString kPhotoMainCellArrow = QStringLiteral("个人中心_右箭头");
const QString kPhotoMainCellBackgroundKey = QStringLiteral("B2");
const QString kPhotoMainCellLineKey = QStringLiteral("L3");

} // namespace

PhotoMainCell::PhotoMainCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    creatUI();
}

void PhotoMainCell::creatUI()
{
    ui::View *content = contentView();
    kxconfig::setConfigBackground(content, kPhotoMainCellBackgroundKey);

    m_arrow = new ui::ImageView(kPhotoMainCellArrowFrame);
    m_arrow->setImage(ui::imageNamed(kPhotoMainCellArrow));
    // With the left margin flexible, the arrow keeps its distance from the right edge, 320 - (300
    // + 8) = 12 points, on wider rows.
    m_arrow->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleBottomMargin);
    content->addSubview(m_arrow);

    m_faceImage = new ui::ImageView(kPhotoMainCellFaceFrame);
    m_faceImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a cover that is not square spill over its 50 by 50 frame; clipping cuts off
    // the excess.
    m_faceImage->setClipsToBounds(true);
    m_faceImage->setAutoresizingMask(ui::FlexibleRightMargin | ui::FlexibleBottomMargin);
    content->addSubview(m_faceImage);

    m_title = new BaseLabel(kPhotoMainCellTitleFrame);
    m_title->setFont(ui::Font::systemFont(kPhotoMainCellTitleFontSize));
    m_title->setAutoresizingMask(ui::FlexibleRightMargin | ui::FlexibleBottomMargin);
    content->addSubview(m_title);

    m_line = new LineView(kPhotoMainCellLineFrame);
    m_line->setConfigBackground(kPhotoMainCellLineKey);
    m_line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleRightMargin | ui::FlexibleBottomMargin);
    content->addSubview(m_line);
}

void PhotoMainCell::setContentColor(const QColor &contentColor, const QColor &numberColor)
{
    QString text = m_title->text();
    if (KXCommons::judgeNil(text))
        text = QString();
    ui::AttributedString coloured(text, {.foregroundColor = contentColor});
    // For "相机胶卷（12）" the bracket is at index 4 of 8 characters, so the range is 4 long and covers
    // "（12）". An album name with its own "（" changes colour from there on.
    const int opening = int(text.indexOf(CountOpening));
    if (opening >= 0)
        coloured.addAttributes({.foregroundColor = numberColor}, ui::TextRange(opening, int(text.size()) - opening));
    m_title->setTextColor(contentColor);
    m_title->setAttributedText(coloured);
}

void PhotoMainCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(contentView(), kPhotoMainCellBackgroundKey);
    m_arrow->setImage(ui::imageNamed(kPhotoMainCellArrow));
}
