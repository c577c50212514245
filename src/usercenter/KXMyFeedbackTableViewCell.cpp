#include "usercenter/KXMyFeedbackTableViewCell.h"

#include "usercenter/model/MyFeedbackModel.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "image/LoadResult.h"
#include "ui/controls/ImageView.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr double kFbStripHeight = 10;
constexpr double kFbTagTop = 20;
constexpr double kFbTagHeight = 20;
constexpr double kFbTagGap = 8;
constexpr double kFbEdge = 12;
constexpr double kFbDateTop = 48;
constexpr double kFbDateHeight = 14;
constexpr double kFbGap = 12;
constexpr double kFbTextPictureGap = 8;
constexpr double kFbTextFont = 16;
constexpr double kFbSmallFont = 12;
constexpr double kFbTagFont = 12;
constexpr double kFbStateWidth = 60;
constexpr double kFbTagRadius = 2;
constexpr double kFbTagBorder = 0.5;
const QString kFbRowKey = QStringLiteral("B2");
const QString kFbSelectedKey = QStringLiteral("B8");
const QString kFbStripKey = QStringLiteral("B3");
const QString kFbDateKey = QStringLiteral("T2");
const QString kFbTextKey = QStringLiteral("T3");
const QString kFbTagKey = QStringLiteral("T19-2");
const QString kFbRepliedKey = QStringLiteral("T19-1");
const QString kFbClosedKey = QStringLiteral("T19-3");
const QString kFbOpenKey = QStringLiteral("T1");
const QString kFbReplied = QStringLiteral("已回复");
const QString kFbClosed = QStringLiteral("已处理");
const QString kFbOpen = QStringLiteral("未回复");

BaseLabel *label(double fontSize)
{
    auto *made = new BaseLabel();
    made->setFont(ui::Font::systemFont(fontSize));
    return made;
}

} // namespace

KXMyFeedbackTableViewCell::KXMyFeedbackTableViewCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    buildTopPart();
    descrptionsLabel = label(kFbTextFont);
    descrptionsLabel->setNumberOfLines(1);
    feedbackImageView = new ui::ImageView();
    feedbackImageView->setClipsToBounds(true);
    // Both live outside the row while it has no use for them.
    descrptionsLabel->setOwner(this);
    feedbackImageView->setOwner(this);
    setSelectedBackgroundView(new ui::View());
    viewSwitchTheme();
}

void KXMyFeedbackTableViewCell::buildTopPart()
{
    headerView = new ui::View();
    levelOneProblemLabel = label(kFbTagFont);
    levelTwoProblemLabel = label(kFbTagFont);
    for (BaseLabel *tag : {levelOneProblemLabel, levelTwoProblemLabel}) {
        tag->setCornerRadius(kFbTagRadius);
        tag->setBorderWidth(kFbTagBorder);
        tag->setClipsToBounds(true);
    }
    answerLabel = label(kFbSmallFont);
    answerLabel->setTextAlignment(ui::TextAlignment::Right);
    dataLabel = label(kFbSmallFont);
    for (ui::View *v : std::initializer_list<ui::View *>{headerView, levelOneProblemLabel, levelTwoProblemLabel,
                                                         answerLabel, dataLabel})
        contentView()->addSubview(v);
}

void KXMyFeedbackTableViewCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kFbRowKey);
    kxconfig::setConfigBackground(contentView(), kFbRowKey);
    kxconfig::setConfigBackground(selectedBackgroundView(), kFbSelectedKey);
    kxconfig::setConfigBackground(headerView, kFbStripKey);
    kxconfig::setConfigText(dataLabel, kFbDateKey);
    kxconfig::setConfigText(descrptionsLabel, kFbTextKey);
    const QColor tag = KXAppEngine::colorForColorKey(kFbTagKey);
    for (BaseLabel *l : {levelOneProblemLabel, levelTwoProblemLabel}) {
        l->setTextColor(tag);
        l->setBorderColor(tag);
    }
    applyStateColour();
}

void KXMyFeedbackTableViewCell::applyStateColour()
{
    const QString status = model ? model->status : QString();
    const QString key = status == QLatin1String("1") ? kFbRepliedKey : status == QLatin1String("2") ? kFbClosedKey : kFbOpenKey;
    answerLabel->setTextColor(KXAppEngine::colorForColorKey(key));
}

void KXMyFeedbackTableViewCell::configWithModel(const std::shared_ptr<MyFeedbackModel> &record)
{
    model = record;
    if (!record)
        return;
    record->fq_parent_name = record->fq_parent_name.trimmed();
    record->fq_name = record->fq_name.trimmed();
    levelOneProblemLabel->setText(QStringLiteral("  %1  ").arg(record->fq_parent_name));
    levelTwoProblemLabel->setText(QStringLiteral("  %1  ").arg(record->fq_name));
    answerLabel->setText(record->status == QLatin1String("1")   ? kFbReplied
                         : record->status == QLatin1String("2") ? kFbClosed
                                                                : kFbOpen);
    applyStateColour();
    dataLabel->setText(
        kxdate::formatteStringByDays(QDateTime::fromSecsSinceEpoch(record->create_time.toLongLong()), true));
    descrptionsLabel->setText(record->content);
    if (!record->pic_path.isEmpty()) {
        const QPointer<ui::ImageView> picture(feedbackImageView);
        kxwebimage::kx_setImageWithURL(feedbackImageView, record->pic_path, KXPlaceholderTypePictureMedium,
                                       [picture](const img::LoadResult &) {
                                           if (picture)
                                               picture->setContentMode(ui::ContentMode::ScaleToFill);
                                       });
    }
    setNeedsLayout();
}

void KXMyFeedbackTableViewCell::placeTag(BaseLabel *tag, double x)
{
    const double width = ui::TextMeasure::size(tag->text(), tag->font(), ui::Size(0, 0)).width;
    tag->setFrame(ui::Rect(x, kFbTagTop, width, kFbTagHeight));
}

void KXMyFeedbackTableViewCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    headerView->setFrame(ui::Rect(0, 0, w, kFbStripHeight));
    placeTag(levelOneProblemLabel, kFbEdge);
    placeTag(levelTwoProblemLabel, levelOneProblemLabel->frame().maxX() + kFbTagGap);
    answerLabel->setFrame(ui::Rect(w - kFbEdge - kFbStateWidth, kFbTagTop, kFbStateWidth, kFbTagHeight));
    dataLabel->setFrame(ui::Rect(kFbEdge, kFbDateTop, w - 2 * kFbEdge, kFbDateHeight));
    double y = kFbDateTop + kFbDateHeight;
    const bool hasText = model && !model->content.isEmpty();
    const bool hasPicture = model && !model->pic_path.isEmpty();
    if (hasText) {
        descrptionsLabel->setFrame(ui::Rect(kFbEdge, y + kFbGap, w - 2 * kFbEdge, textLineHeight()));
        contentView()->addSubview(descrptionsLabel);
        y = descrptionsLabel->frame().maxY();
    } else {
        descrptionsLabel->removeFromSuperview();
    }
    if (hasPicture) {
        feedbackImageView->setFrame(
            ui::Rect(kFbEdge, y + (hasText ? kFbTextPictureGap : kFbGap), PictureSide, PictureSide));
        contentView()->addSubview(feedbackImageView);
    } else {
        feedbackImageView->removeFromSuperview();
    }
}

// The layout's own rule, read from the record alone: the list asks it for
// every row at each reload, so it fills no row to find out.
double KXMyFeedbackTableViewCell::heightForModel(const MyFeedbackModel &record)
{
    const bool hasText = !record.content.isEmpty();
    const bool hasPicture = !record.pic_path.isEmpty();
    if (!hasText && !hasPicture)
        return TopPartHeight;
    double y = kFbDateTop + kFbDateHeight;
    if (hasText)
        y += kFbGap + textLineHeight();
    if (hasPicture)
        y += (hasText ? kFbTextPictureGap : kFbGap) + PictureSide;
    return std::max(TopPartHeight, y + kFbGap);
}

double KXMyFeedbackTableViewCell::textLineHeight()
{
    static const double height =
        ui::TextMeasure::size(QStringLiteral("国"), ui::Font::systemFont(kFbTextFont), ui::Size(0, 0)).height;
    return height;
}

double KXMyFeedbackTableViewCell::fittedHeight() const
{
    return model ? heightForModel(*model) : TopPartHeight;
}
