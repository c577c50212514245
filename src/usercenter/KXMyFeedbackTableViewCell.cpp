#include "usercenter/KXMyFeedbackTableViewCell.h"

#include "usercenter/model/MyFeedbackModel.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "image/LoadResult.h"
#include "ui/controls/ImageView.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QHash>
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
// Category names and ticket times repeat over a list; these bound the texts
// kept for them.
constexpr qsizetype kFbTagWidthsKept = 256;
constexpr qsizetype kFbDateTextsKept = 1024;

BaseLabel *label(double fontSize)
{
    auto *made = new BaseLabel();
    made->setFont(ui::Font::systemFont(fontSize));
    return made;
}

// A tag's text width: measuring lays the text out, and every layout of a
// row places both tags, though a list has only a few category names.
double tagWidth(const BaseLabel *tag)
{
    static QHash<QString, double> widths;
    const QString text = tag->text();
    auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    if (widths.size() >= kFbTagWidthsKept)
        widths.clear();
    return *widths.insert(text, ui::TextMeasure::size(text, tag->font(), ui::Size(0, 0)).width);
}

// A ticket's date line. The text is relative to today ("昨天 …", a weekday),
// so the texts are kept for the local day they were made on and made again
// on the next; the day's bounds spare each row the local-time conversions.
QString dateText(qint64 seconds)
{
    static QHash<qint64, QString> texts;
    static qint64 dayStartMs = 0;
    static qint64 dayEndMs = 0;
    const qint64 nowMs = KXClock::nowMSecsSinceEpoch();
    if (nowMs < dayStartMs || nowMs >= dayEndMs || texts.size() >= kFbDateTextsKept) {
        texts.clear();
        const QDate today = KXClock::now().date();
        dayStartMs = today.startOfDay().toMSecsSinceEpoch();
        dayEndMs = today.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    auto it = texts.constFind(seconds);
    if (it == texts.constEnd())
        it = texts.insert(seconds, kxdate::formatteStringByDays(QDateTime::fromSecsSinceEpoch(seconds), true));
    return *it;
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
    // Clear tags with their text inside the padding: the rounded border is
    // all the corners need, and a rounded clip would cost every paint a path.
    for (BaseLabel *tag : {levelOneProblemLabel, levelTwoProblemLabel}) {
        tag->setCornerRadius(kFbTagRadius);
        tag->setBorderWidth(kFbTagBorder);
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
    // The row's colour is the cell's own: the content stays clear, so the
    // selected background shows through it when the row is touched.
    kxconfig::setConfigBackground(this, kFbRowKey);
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
    dataLabel->setText(dateText(record->create_time.toLongLong()));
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
    tag->setFrame(ui::Rect(x, kFbTagTop, tagWidth(tag), kFbTagHeight));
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
