/*
 * Builds a table cell with a text view, a placeholder label and one photo slot, and keeps the
 * chosen photo as JPEG bytes. The constructor makes the views in build() and then calls
 * awakeFromNib(), which needs them for fonts, theme and the delete button. A tap on the slot opens
 * the picker, and the choice comes back to addPhotoFunc as a notification, not as a return value.
 * m_hasPhoto, m_imageData and the delete button change together when a photo is taken or deleted.
 */
#include "usercenter/AdditionalDescriptionTableViewCell.h"

#include "comment/KXPickedPhoto.h"
#include "comment/PhotoTableViewController.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "foundation/Log.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"
#include "photos/AssetList.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

const QString kDescriptionPlaceholderKey = QStringLiteral("T2");
const QString kDescriptionTextKey = QStringLiteral("T6");
const QString kDescriptionPhotoNotification = PhotoTableViewController::PhotoNotification;

// From top to bottom, the text view covers 10 to 100 and the photo slot 110 to 170, which leaves a
// gap of 10.
constexpr double kDescriptionFont = 16;
constexpr double kDescriptionSide = 15;
constexpr double kDescriptionTop = 10;
constexpr double kDescriptionTextHeight = 90;
constexpr double kDescriptionPlaceholderInset = 5;
constexpr double kDescriptionPlaceholderHeight = 60;
constexpr double kDescriptionPhotoTop = 110;
constexpr double kDescriptionPhotoSide = 60;
constexpr double kDescriptionDeleteSide = 22;
constexpr double kDescriptionDeleteOverlap = 8;
constexpr int kDescriptionPickLimit = 1;
constexpr int kDescriptionJpegQuality = 100;

} // namespace

AdditionalDescriptionTableViewCell::AdditionalDescriptionTableViewCell(ui::TableViewCellStyle style,
                                                                       const QString &reuseIdentifier)
    : BSTableViewCell(style, reuseIdentifier)
{
    build();
    awakeFromNib();
}

AdditionalDescriptionTableViewCell::~AdditionalDescriptionTableViewCell()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void AdditionalDescriptionTableViewCell::build()
{
    // Widths are worked out here from the screen: at 375 wide, the text view gets 375 - 30 = 345
    // and the placeholder 375 - 40 = 335.
    const double w = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, w, Height));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_textView = new ui::TextView(ui::Rect(kDescriptionSide, kDescriptionTop, w - 2 * kDescriptionSide, kDescriptionTextHeight));
    m_textView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_textView);

    m_placeholdLabel = new ui::Label(ui::Rect(kDescriptionSide + kDescriptionPlaceholderInset, kDescriptionTop + kDescriptionPlaceholderInset,
                                              w - 2 * (kDescriptionSide + kDescriptionPlaceholderInset), kDescriptionPlaceholderHeight));
    m_placeholdLabel->setNumberOfLines(0);
    m_placeholdLabel->setBackgroundColor(Qt::transparent);
    // The label lies over the text view; without this it could catch taps meant for the text.
    m_placeholdLabel->setUserInteractionEnabled(false);
    contentView()->addSubview(m_placeholdLabel);

    const ui::Rect photo(kDescriptionSide, kDescriptionPhotoTop, kDescriptionPhotoSide, kDescriptionPhotoSide);
    m_photoImageView = new ui::ImageView(photo);
    // Filling can make the picture larger than the square slot; the clipping below cuts off the
    // surplus.
    m_photoImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_photoImageView->setClipsToBounds(true);
    contentView()->addSubview(m_photoImageView);
    m_photoButton = new ui::Button(photo);
    m_photoButton->setBackgroundColor(Qt::transparent);
    m_photoButton->addTarget(ui::TouchUpInside, this, [this] { getPhotoBtnClicked(); });
    contentView()->addSubview(m_photoButton);

    // Added last so that it lies above the photo button it overlaps. It sticks out by 8 at the top
    // right corner: x = 75 - 22 + 8 = 61 and y = 110 - 8 = 102, so it covers 61 to 83 across and
    // 102 to 124 down.
    m_deleteBtn = new ui::Button(ui::Rect(photo.maxX() - kDescriptionDeleteSide + kDescriptionDeleteOverlap,
                                          photo.y() - kDescriptionDeleteOverlap, kDescriptionDeleteSide, kDescriptionDeleteSide));
    m_deleteBtn->addTarget(ui::TouchUpInside, this, [this] { deleteBtnClicked(); });
    contentView()->addSubview(m_deleteBtn);
}

void AdditionalDescriptionTableViewCell::awakeFromNib()
{
    m_deleteBtn->setAlpha(0);
    // Empty but not null, while deleting a photo leaves a null array; isEmpty() is true for both,
    // isNull() is not.
    m_imageData = QByteArray("");
    m_placeholdLabel->setFont(ui::Font::systemFont(kDescriptionFont));
    m_textView->setFont(ui::Font::systemFont(kDescriptionFont));
    viewSwitchTheme();
    // The guarded pointer turns a notification that arrives after the cell is gone into a no-op.
    const QPointer<AdditionalDescriptionTableViewCell> self(this);
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDescriptionPhotoNotification, {}, nullptr,
                                                         [self](const fnd::Notification &n) {
                                                             if (self)
                                                                 self->addPhotoFunc(&n);
                                                         });
}

void AdditionalDescriptionTableViewCell::viewSwitchTheme()
{
    // Without a text view there is nothing here to colour, so the call goes straight to the base
    // class.
    if (!m_textView)
        return BSTableViewCell::viewSwitchTheme();
    kxconfig::setConfigText(m_placeholdLabel, kDescriptionPlaceholderKey);
    m_textView->setTextColor(KXAppEngine::colorForColorKey(kDescriptionTextKey));
    // An attached picture stays shown: the theme changes only the empty slot.
    if (!m_hasPhoto)
        m_photoImageView->setImage(ui::imageNamed(PlaceholderPicture));
    m_deleteBtn->setBackgroundImage(ui::imageNamed(DeletePicture), ui::ControlStateNormal);
    BSTableViewCell::viewSwitchTheme();
}

void AdditionalDescriptionTableViewCell::setPlaceHolderWithString(const QString &text)
{
    QString lines = text;
    // A line break may come as two characters, a backslash and an n; the pair becomes one real
    // newline, so one such break shortens the text by one character.
    lines.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    ui::ParagraphStyle style;
    style.lineSpacing = PlaceholderLineSpacing;
    style.lineBreakMode = ui::LineBreakMode::CharWrap;
    m_placeholdLabel->setAttributedText(ui::AttributedString(lines, {.paragraphStyle = style}));
}

void AdditionalDescriptionTableViewCell::getPhotoBtnClicked()
{
    ui::NavigationController *root = KXAppEngine::shareEngine().navigationController();
    if (!root)
        return;
    // The limit of 1 fits addPhotoFunc, which reads just the first asset of the list.
    auto *picker = new PhotoTableViewController(kDescriptionPickLimit);
    auto *navigation = new BZInteractiveNavigationController(picker);
    navigation->navigationBar()->setTintColor(Qt::black);
    root->presentViewController(navigation, true);
}

// A null notification, another payload type, an empty list or a null first asset changes nothing,
// so an earlier photo stays.
void AdditionalDescriptionTableViewCell::addPhotoFunc(const fnd::Notification *notification)
{
    if (!notification)
        return;
    const auto picked = notification->object.value<photos::SharedAssetList>();
    if (!picked || picked->isEmpty() || !picked->first())
        return;
    // The library's file name is outside input: a name that would leave
    // the picker's folder reads nothing.
    const std::optional<QString> path = KXPickedPhoto::pathForAsset(*picked->first());
    QImage image;
    if (path)
        image = QImageReader(*path).read();
    else
        fnd::log::warn(QStringLiteral("feedback photo: refused file name %1").arg(picked->first()->defaultRepresentation().filename()));
    // Set even when the image is null: a photo that was refused or could not be read leaves an
    // empty slot with the delete button shown and a null m_imageData.
    m_hasPhoto = true;
    m_photoImageView->setImage(image.isNull() ? ui::Image() : ui::Image(image));
    // Emptied first so that a shorter JPEG cannot be followed by leftover bytes of the previous
    // one.
    m_imageData.clear();
    if (!image.isNull()) {
        // The buffer writes straight into m_imageData. Whatever format was picked, the image is
        // encoded again as JPEG, at the top of Qt's 0 to 100 quality scale.
        QBuffer buffer(&m_imageData);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", kDescriptionJpegQuality);
    } else {
        m_imageData = QByteArray();
    }
    m_deleteBtn->setAlpha(1);
}

// Undoes addPhotoFunc. With m_hasPhoto false, later theme changes set the placeholder picture
// again.
void AdditionalDescriptionTableViewCell::deleteBtnClicked()
{
    m_deleteBtn->setAlpha(0);
    m_hasPhoto = false;
    m_photoImageView->setImage(ui::imageNamed(PlaceholderPicture));
    m_imageData = QByteArray();
}
