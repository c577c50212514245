/*
 * Builds the author row once and refills it for each post. The constructor runs awakeFromNib,
 * which creates the subviews with labels of zero width; setData then unpacks the record and fill
 * places the parts from left to right. Each position depends on the text before it: the sex icon
 * follows the measured name, and the region follows the measured time. Taps on the avatar and on
 * the name meet in headFunc.
 */
#include "post/header/FeedTopicDetailViewHeader.h"

#include "community/model/VZFeedListData.h"
#include "widgets/AvatarButton.h"

#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "network/KBaseContent.h"

#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QSizeF>

#include <limits>

namespace {

// The avatar covers x 12 to 47 and y 6 to 41. Names start at x 58, which leaves a gap of 11, and
// the time line at y 28 with height 13 ends at 41, level with the avatar's bottom edge.
const ui::Rect kHeaderAvatarFrame(12, 6, 35, 35);
constexpr double kHeaderNameX = 58;
constexpr double kHeaderNameY = 6;
constexpr double kHeaderNameHeight = 18;
constexpr double kHeaderGenderSide = 12;
constexpr double kHeaderTimeY = 28;
constexpr double kHeaderTimeBoxHeight = 13;
constexpr double kHeaderTimeExtraWidth = 11;
constexpr double kHeaderNameFontSize = 14;
constexpr double kHeaderSmallFontSize = 11;
const QString kHeaderNameKey = QStringLiteral("T1");
const QString kHeaderTimeKey = QStringLiteral("T2");
const QString kHeaderMale = QStringLiteral("1");
const QString kHeaderFemale = QStringLiteral("2");
const QString kHeaderMaleImage = QStringLiteral("动态-头像-性别-男");
const QString kHeaderFemaleImage = QStringLiteral("动态-头像-性别-女");
const QString kHeaderCareerKey = QStringLiteral("career");

// Changes the width only and keeps origin and height. The infinite bounds let the label report its
// natural width, so the text must be set before this call.
void headerFitWidth(ui::Label *label)
{
    const double infinite = std::numeric_limits<double>::infinity();
    ui::Rect frame = label->frame();
    frame.size.width = label->sizeThatFits(ui::Size(infinite, infinite)).width;
    label->setFrame(frame);
}

// The binding arrives as a loose QVariant. Anything but a map or hash, including an invalid value,
// gives an empty string, which fill treats as having no career.
QString headerCareer(const QVariant &bindInfo)
{
    const int type = bindInfo.typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return {};
    return KBaseContent::getDicValueForKey(bindInfo.toMap().value(kHeaderCareerKey));
}

ui::Label *headerLabel(const ui::Rect &frame, double fontSize)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

// A virtual call inside a constructor reaches this class's version, so an override of awakeFromNib
// in a subclass would not run from here.
FeedTopicDetailViewHeader::FeedTopicDetailViewHeader(const ui::Rect &frame) : BaseTableViewCell(frame)
{
    awakeFromNib();
}

FeedTopicDetailViewHeader::~FeedTopicDetailViewHeader() = default;

void FeedTopicDetailViewHeader::awakeFromNib()
{
    BaseTableViewCell::awakeFromNib();
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    m_avatarButton = new AvatarButton(kHeaderAvatarFrame);
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { headFunc(); });
    contentView()->addSubview(m_avatarButton);

    m_nameLbl = headerLabel(ui::Rect(kHeaderNameX, kHeaderNameY, 0, kHeaderNameHeight), kHeaderNameFontSize);
    m_nameLbl->setUserInteractionEnabled(true);
    auto *tap = new ui::TapGestureRecognizer();
    tap->addTarget(this, [this](ui::GestureRecognizer &) { headFunc(); });
    m_nameLbl->addGestureRecognizer(tap);
    contentView()->addSubview(m_nameLbl);

    m_genderImageView = new ui::ImageView(ui::Rect(0, 0, kHeaderGenderSide, kHeaderGenderSide));
    // Hidden until fill meets a known gender, so an unfilled row shows no icon.
    m_genderImageView->setHidden(true);
    contentView()->addSubview(m_genderImageView);

    m_timeInfoLbl = headerLabel(ui::Rect(kHeaderNameX, kHeaderTimeY, 0, kHeaderTimeBoxHeight), kHeaderSmallFontSize);
    contentView()->addSubview(m_timeInfoLbl);
    m_region = headerLabel(ui::Rect(kHeaderNameX, kHeaderTimeY, 0, kHeaderTimeBoxHeight), kHeaderSmallFontSize);
    contentView()->addSubview(m_region);
    // Has to come last: the colours are applied to labels that must already exist.
    viewSwitchTheme();
}

void FeedTopicDetailViewHeader::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    // The pointer form of any_cast yields null on a type mismatch instead of throwing. The type
    // must match exactly, and an empty shared pointer is skipped too; in both cases the row keeps
    // its former content.
    if (const auto *post = std::any_cast<std::shared_ptr<VZFeedListData>>(&record); post && *post)
        fill(**post);
}

void FeedTopicDetailViewHeader::fill(const VZFeedListData &record)
{
    const double w = ui::Screen::bounds().size.width;
    m_avatarButton->setAvatarUrl(record.avatar_url, kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    m_avatarButton->setAvatarCover(kxscan::leadingInteger<qint64>(record.userLogoFrameId));

    const bool male = record.gender == kHeaderMale;
    const bool female = record.gender == kHeaderFemale;
    // The image is replaced only for "1" or "2". For other values the icon is hidden, so an image
    // left from an earlier post is not seen.
    if (male || female)
        m_genderImageView->setImage(ui::imageNamed(male ? kHeaderMaleImage : kHeaderFemaleImage));
    m_genderImageView->setHidden(!male && !female);

    m_nameLbl->setText(record.user_name);
    headerFitWidth(m_nameLbl);
    const ui::Rect name = m_nameLbl->frame();
    // With a name 60 wide, maxX is 58 + 60 = 118 and the icon starts at 125. The name's middle is
    // 6 + 18 / 2 = 15, so the icon's top is 15 - 6 = 9.
    m_genderImageView->setFrame(ui::Rect(name.maxX() + GenderGap, name.midY() - kHeaderGenderSide / 2,
                                         kHeaderGenderSide, kHeaderGenderSide));

    const QString time = kxdate::formatteStringSince1970(kxscan::leadingDouble(record.publish_time));
    m_timeInfoLbl->setText(time);
    const QRectF box = kxstring::boundingRectWithSize(time, QSizeF(w, kHeaderTimeBoxHeight),
                                                      ui::Font::systemFont(kHeaderSmallFontSize));
    ui::Rect timeFrame = m_timeInfoLbl->frame();
    // A measured text 40 wide gives a label 51 wide that ends at 58 + 51 = 109, so the region
    // below starts at 109 + 10 = 119.
    timeFrame.size = ui::Size(box.width() + kHeaderTimeExtraWidth, box.height());
    m_timeInfoLbl->setFrame(timeFrame);

    QString region = record.service_area_name.isEmpty() ? QString() : record.service_area_name;
    const QString career = headerCareer(record.gameBindInfo);
    if (!career.isEmpty())
        region = QStringLiteral("%1-%2").arg(region, career);
    m_region->setText(region);
    ui::Rect regionFrame = m_region->frame();
    regionFrame.origin.x = timeFrame.maxX() + RegionGap;
    m_region->setFrame(regionFrame);
    // Fitted after the move, which works because headerFitWidth leaves the origin alone.
    headerFitWidth(m_region);
}

void FeedTopicDetailViewHeader::headFunc()
{
    // Calling an empty std::function throws, so a tap without a block set is ignored.
    if (m_headFuncBlock)
        m_headFuncBlock();
}

// The record is ignored: the height is fixed, so it can be asked for before a row exists.
double FeedTopicDetailViewHeader::cellHeight(const std::any &) { return Height; }

void FeedTopicDetailViewHeader::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    setBackgroundColor(Qt::transparent);
    // The base class may switch the theme before the labels are made. The name label stands for
    // all three here, and awakeFromNib repeats the call once they exist.
    if (!m_nameLbl)
        return;
    kxconfig::setConfigText(m_nameLbl, kHeaderNameKey);
    kxconfig::setConfigText(m_timeInfoLbl, kHeaderTimeKey);
    kxconfig::setConfigText(m_region, kHeaderTimeKey);
}
