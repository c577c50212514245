/*
 * Builds the picture panel and keeps its tiles, hint and count badge in step with a shared photo
 * list. awakeFromNib() makes the parts; after that setPhotoArray() stores a list and refresh()
 * redraws from it. A tile's tag carries its index, from which deletePhoto() and addPhoto() work
 * out which picture is meant. Adding opens a picker that gets a copy of the entries, so the
 * panel's list changes when setPhotoArray() is called or a picture is deleted. Theme changes
 * arrive through viewSwitchTheme().
 */
#include "comment/KeyBoardImgPickView.h"

#include "comment/DynamicsImageView.h"
#include "comment/KXPickedPhoto.h"
#include "comment/PhotoTableViewController.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/BaseLabel.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <QColor>
#include <QString>

#include <array>
#include <utility>

namespace {

const QString kImgPickScrollBackgroundKey = QStringLiteral("B19");
const QString kImgPickBottomBackgroundKey = QStringLiteral("B13");
const QString kImgPickSendTitleKey = QStringLiteral("T4");
const QString kImgPickHintColor = QStringLiteral("a4a4a4");
// Filled with the picked count and the places left: one picture of three gives "已选1张，还可以添加2张".
const QString kImgPickHintFormat = QStringLiteral("已选%1张，还可以添加%2张");
const QString kImgPickSendTitle = QStringLiteral("发送");
const QString kImgPickAddPicture = QStringLiteral("动态-添加图片");
const QString kImgPickDeletePicture = QStringLiteral("图片删除");

struct ImgPickSendBackground {
    ui::ControlStates state;
    const char *colorKey;
};
const std::array<ImgPickSendBackground, 4> kImgPickSendBackgrounds = {{
    {ui::ControlStateNormal, "BT1_normal"},
    {ui::ControlStateHighlighted, "BT1_highlighted"},
    {ui::ControlStateSelected, "BT1_selected"},
    {ui::ControlStateDisabled, "BT1_disabled"},
}};

constexpr double kImgPickScrollHeight = 222;
constexpr double kImgPickHintFontSize = 15;
// Inside a tile.
constexpr ui::Rect kImgPickPictureFrame{0, 33, 79.875, 120};
constexpr double kImgPickBadgeInset = 22.5;
constexpr double kImgPickBadgeTop = 21.75;
constexpr double kImgPickBadgeWidth = 34.875;
constexpr double kImgPickBadgeHeight = 31.125;

// The picker's copy of the photo; an empty picture when the photo, its name
// or its file is missing.
ui::Image imgPickPictureOf(const photos::AssetPtr &photo)
{
    if (!photo)
        return {};
    const std::optional<QString> path = KXPickedPhoto::pathForAsset(*photo);
    return path ? ui::Image::fromFile(*path) : ui::Image();
}

} // namespace

KeyBoardImgPickView::KeyBoardImgPickView(const ui::Rect &frame)
    : ui::View(frame)
{
    // Qualified because a virtual call from a constructor does not reach a subclass's override
    // anyway.
    KeyBoardImgPickView::awakeFromNib();
}

KeyBoardImgPickView::~KeyBoardImgPickView()
{
    // Undoes the registration made in awakeFromNib(). The manager can be null here, so it is
    // checked.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

// The order matters: the label and the button go into the bottom bar, the tiles into the scroll
// view, and the theme and refresh() steps at the end use all of them without null checks. A
// repeated call creates nothing twice but does register, theme and refresh again.
void KeyBoardImgPickView::awakeFromNib()
{
    const double width = ui::Screen::bounds().width();
    setAutoresizingMask(ui::FlexibleWidth);

    if (!m_bgScrollView) {
        m_bgScrollView = new ui::ScrollView(ui::Rect(0, 0, width, kImgPickScrollHeight));
        addSubview(m_bgScrollView);
    }

    if (!m_bottomView) {
        // The bar covers 177 to 222, the lowest 45 points of the scroll view's 222. Pictures end
        // at 33 + 120 = 153 and so stay clear of it.
        m_bottomView = new ui::View(ui::Rect(0, BottomBarTop, width, BottomBarHeight));
        m_bottomView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        addSubview(m_bottomView);
    }
    if (!m_imageHintLbl) {
        m_imageHintLbl = new BaseLabel(ui::Rect(0, 0, width - SendButtonWidth, BottomBarHeight));
        m_imageHintLbl->setFont(ui::Font::systemFont(kImgPickHintFontSize));
        m_imageHintLbl->setTextAlignment(ui::TextAlignment::Center);
        m_imageHintLbl->setTextColor(kxcolor::kx_colorWithHexString(kImgPickHintColor));
        m_imageHintLbl->setText(kImgPickHintFormat.arg(0).arg(MaxPhotoCount));
        m_bottomView->addSubview(m_imageHintLbl);
    }
    if (!m_sendButton) {
        m_sendButton = new ui::Button(
            ui::Rect(width - SendButtonWidth, 0, SendButtonWidth, m_bottomView->frame().height()));
        m_sendButton->setTitle(kImgPickSendTitle, ui::ControlStateNormal);
        m_sendButton->addTarget(ui::TouchUpInside, this, [this] { imagePickerOnSend(); });
        m_bottomView->addSubview(m_sendButton);
    }

    const ui::Rect row = m_bgScrollView->frame();
    // The left edges are 12.375, 105 and 197.625. A tile that exists already is kept with its
    // handlers.
    for (int i = 0; i < MaxPhotoCount; ++i) {
        if (m_tiles[i])
            continue;
        auto *tile = new DynamicsImageView(ui::Rect(TileLeft + i * TileStep, row.y(), row.width(), row.height()));
        // Tags run from 3000 to 3002; deletePhoto() and addPhoto() subtract FirstTileTag to get
        // the index back.
        tile->setTag(FirstTileTag + i);
        tile->img()->setFrame(kImgPickPictureFrame);
        tile->delBtn()->setFrame(ui::Rect(kImgPickPictureFrame.maxX() - kImgPickBadgeInset, kImgPickBadgeTop,
                                          kImgPickBadgeWidth, kImgPickBadgeHeight));
        tile->delBtn()->setHidden(true);
        if (i == 0)
            tile->img()->setImage(ui::imageNamed(kImgPickAddPicture));
        tile->setDelBlock([this](DynamicsImageView *sender) { deletePhoto(sender); });
        tile->setAddImageFunc([this](DynamicsImageView *sender) { addPhoto(sender); });
        m_bgScrollView->addSubview(tile);
        m_tiles[i] = tile;
    }

    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
    viewSwitchTheme();
    // Without a list yet the strip shows what an empty list shows.
    refresh();
}

DynamicsImageView *KeyBoardImgPickView::tile(int index) const
{
    return index >= 0 && index < MaxPhotoCount ? m_tiles[index] : nullptr;
}

KeyBoardImgPickViewDelegate *KeyBoardImgPickView::delegate() const
{
    return m_delegate.get();
}

void KeyBoardImgPickView::setDelegate(KeyBoardImgPickViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

// Nothing here watches the shared list, so an owner that changes it has to pass it in again to
// have the panel redrawn.
void KeyBoardImgPickView::setPhotoArray(photos::SharedAssetList photoArray)
{
    m_photoArray = std::move(photoArray);
    refresh();
}

int KeyBoardImgPickView::photoCount() const
{
    return m_photoArray ? int(m_photoArray->size()) : 0;
}

// Tiles below the count show pictures with a badge, the tile at the count becomes the add tile,
// and the rest are hidden. With one picture, tile 0 shows it, tile 1 adds and tile 2 is hidden;
// with three there is no add tile. It needs the tiles, the scroll view and the hint label to
// exist.
void KeyBoardImgPickView::refresh()
{
    const int count = photoCount();
    for (int i = 0; i < MaxPhotoCount; ++i) {
        DynamicsImageView *tile = m_tiles[i];
        if (i < count) {
            tile->img()->setImage(imgPickPictureOf(m_photoArray->at(i)));
            tile->setHidden(false);
            tile->delBtn()->setHidden(false);
        } else if (i == count) {
            tile->img()->setImage(ui::imageNamed(kImgPickAddPicture));
            tile->setHidden(false);
            tile->delBtn()->setHidden(true);
        } else {
            tile->setHidden(true);
            tile->delBtn()->setHidden(true);
        }
    }
    const ui::Size content = m_bgScrollView->contentSize();
    // The width makes room for the pictures and the add tile: one picture gives 2 * 92.625 +
    // 12.375 = 197.625. The height is left as it was.
    m_bgScrollView->setContentSize(ui::Size((count + 1) * TileStep + TileLeft, content.height));

    // The badge belongs to the keyboard and is held by a QPointer, so it may not be set yet or may
    // be gone already.
    if (m_imgCountLbl) {
        m_imgCountLbl->setText(QString::number(count));
        m_imgCountLbl->setHidden(count <= 0);
    }
    m_imageHintLbl->setText(kImgPickHintFormat.arg(count).arg(MaxPhotoCount - count));
}

void KeyBoardImgPickView::deletePhoto(DynamicsImageView *tile)
{
    const int index = tile->tag() - FirstTileTag;
    if (!m_photoArray || index < 0 || index >= m_photoArray->size())
        return;
    // Later pictures move down one place: after deleting index 0 of three, the former second
    // picture is at index 0 and tile 2 becomes the add tile.
    m_photoArray->removeAt(index);
    // The argument is a second reference to the same list, so storing it again changes nothing but
    // triggers the redraw.
    setPhotoArray(m_photoArray);
}

void KeyBoardImgPickView::addPhoto(DynamicsImageView *tile)
{
    const int index = tile->tag() - FirstTileTag;
    const int count = photoCount();
    // Only the add tile opens the picker. With one picture, a tap on tag 3001 passes and a tap on
    // 3000, a picture, is ignored.
    if (!((index == 0 && count == 0) || index == count))
        return;
    presentPicker(makePicker(), count > 0);
}

// The picker starts with the current pictures already chosen. They are appended to its own list
// instead of sharing m_photoArray, so ticking in the picker leaves the panel alone. The caller
// takes over the new controller.
PhotoTableViewController *KeyBoardImgPickView::makePicker() const
{
    auto *picker = new PhotoTableViewController(MaxPhotoCount);
    if (!picker->preArray())
        picker->setPreArray(photos::makeAssetList());
    if (m_photoArray)
        picker->preArray()->append(*m_photoArray);
    return picker;
}

// Gives the picker a navigation controller of its own and presents that. The black tint is asked
// for when pictures are already picked.
void KeyBoardImgPickView::presentPicker(PhotoTableViewController *picker, bool blackBarTint)
{
    auto *navigation = new BZInteractiveNavigationController(picker);
    if (blackBarTint)
        navigation->navigationBar()->setTintColor(Qt::black);
    // The application's root screen, or the screen it presents (the one the
    // keyboard is on), since a presenter shows one screen at a time.
    ui::ViewController *presenter = KXAppEngine::shareEngine().currentRootViewController();
    if (!presenter) {
        delete navigation;
        return;
    }
    presenter->presentViewController(navigation, true);
    // A refused presentation leaves it without a place, and nobody else holds it.
    if (!navigation->parent())
        navigation->deleteLater();
}

void KeyBoardImgPickView::imagePickerOnShow()
{
    // With pictures present the add tile is the way into the picker, so this call does nothing
    // then.
    if (photoCount() == 0)
        presentPicker(makePicker(), false);
}

void KeyBoardImgPickView::imagePickerOnSend()
{
    // A cast across to an unrelated interface, which works because both classes are polymorphic.
    // It gives null for a missing delegate as well as for one that does not listen.
    if (auto *listener = dynamic_cast<KeyBoardImgSend *>(delegate()))
        listener->keyBoardImgSend();
}

// Replaces the delete badges and the add tile's picture; the picked photos do not depend on the
// theme and are left as they are.
void KeyBoardImgPickView::applyTilePictures()
{
    // Named pictures have night variants: look them up again.
    const int count = photoCount();
    for (int i = 0; i < MaxPhotoCount; ++i) {
        m_tiles[i]->delBtn()->setImage(ui::imageNamed(kImgPickDeletePicture), ui::ControlStateNormal);
        if (i == count || (i == 0 && count == 0))
            m_tiles[i]->img()->setImage(ui::imageNamed(kImgPickAddPicture));
    }
}

void KeyBoardImgPickView::viewSwitchTheme()
{
    kxconfig::setConfigBackground(m_bgScrollView, kImgPickScrollBackgroundKey);
    kxconfig::setConfigBackground(m_bottomView, kImgPickBottomBackgroundKey);
    kxconfig::setConfigNText(m_sendButton, kImgPickSendTitleKey);
    // The backgrounds are drawn at the button's size, 80 wide and as high as the bar, once for
    // each of the four states.
    const ui::Size buttonSize(SendButtonWidth, m_bottomView->frame().height());
    for (const ImgPickSendBackground &background : kImgPickSendBackgrounds) {
        const QColor fill = KXAppEngine::colorForColorKey(QString::fromLatin1(background.colorKey));
        m_sendButton->setBackgroundImage(kximage::imageWithSize(buttonSize, 0, 0, QColor(), fill), background.state);
    }
    applyTilePictures();
}
