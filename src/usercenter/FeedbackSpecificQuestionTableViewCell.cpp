/*
 * Lays out a question row as a check picture and a name label, both created in the constructor and
 * placed anew on every layout pass. setCell fills in the name only, and the picture is reached
 * through its getter.
 */
#include "usercenter/FeedbackSpecificQuestionTableViewCell.h"

#include "usercenter/model/KXFeedbackModel.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include <algorithm>

namespace {

const QString kSpecificQuestionTextKey = QStringLiteral("T3");

} // namespace

SpecificQuestionTableViewCell::SpecificQuestionTableViewCell(const QString &reuseIdentifier)
    : BSTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_selectImageView = new ui::ImageView();
    contentView()->addSubview(m_selectImageView);
    m_specificLabel = new BaseLabel();
    m_specificLabel->setFont(ui::Font::systemFont(FontSize));
    contentView()->addSubview(m_specificLabel);
    // Runs last because it needs the label to exist; this also gives the text its colour key
    // before the first theme switch.
    viewSwitchTheme();
}

SpecificQuestionTableViewCell::~SpecificQuestionTableViewCell() = default;

void SpecificQuestionTableViewCell::setCell(const KXFeedbackModel &record)
{
    m_specificLabel->setText(record.name);
}

void SpecificQuestionTableViewCell::layoutSubviews()
{
    BSTableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    m_selectImageView->setFrame(ui::Rect(Margin, (b.height() - CheckSide) / 2, CheckSide, CheckSide));
    const double x = Margin + CheckSide + LabelGap;
    // The label starts at 15 + 21 + 10 = 46, so a row 375 wide leaves it 314. The clamp keeps the
    // width from going negative in a row narrower than 61.
    m_specificLabel->setFrame(ui::Rect(x, 0, std::max(0.0, b.width() - x - Margin), b.height()));
}

void SpecificQuestionTableViewCell::viewSwitchTheme()
{
    BSTableViewCell::viewSwitchTheme();
    if (m_specificLabel)
        kxconfig::setConfigText(m_specificLabel, kSpecificQuestionTextKey);
}
