#pragma once

#include "comment/KeyBoardImgPickViewDelegate.h"
#include "core/KXThemeProtocol.h"
#include "foundation/WeakDelegate.h"
#include "photos/AssetList.h"
#include "ui/View.h"

#include <QObject>
#include <QPointer>

class BaseLabel;
class DynamicsImageView;
class PhotoTableViewController;

namespace ui {
class Button;
class Label;
class ScrollView;
}

// The comment keyboard's picture panel: a row of up to MaxPhotoCount picked
// pictures, each with a delete badge, an add tile after them that opens the
// album picker, and a bar with the count hint and the send button. The
// pictures are the picker's copies in KXPickedPhoto's folder.
class KeyBoardImgPickView : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit KeyBoardImgPickView(const ui::Rect &frame = ui::Rect());
    ~KeyBoardImgPickView() override;

    // The list is shared with the owner: deleting a picture here removes it
    // from that same list. A null list counts as empty.
    const photos::SharedAssetList &photoArray() const { return m_photoArray; }
    // Stores the list and shows it.
    void setPhotoArray(photos::SharedAssetList photoArray);

    // Held weakly (a QObject delegate is forgotten when it goes).
    KeyBoardImgPickViewDelegate *delegate() const;
    void setDelegate(KeyBoardImgPickViewDelegate *delegate);

    // The keyboard's photo count badge, kept up to date at every refresh.
    ui::Label *imgCountLbl() const { return m_imgCountLbl; }
    void setImgCountLbl(ui::Label *label) { m_imgCountLbl = label; }

    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }
    ui::View *bottomView() const { return m_bottomView; }
    BaseLabel *imageHintLbl() const { return m_imageHintLbl; }
    ui::Button *sendButton() const { return m_sendButton; }
    // Tile i (0 to MaxPhotoCount - 1), tag FirstTileTag + i.
    DynamicsImageView *tile(int index) const;

    // The keyboard's picture button: opens the picker only while nothing is picked.
    void imagePickerOnShow();
    // The send button: tells a delegate that listens.
    void imagePickerOnSend();

    void viewSwitchTheme() override;

    static constexpr int MaxPhotoCount = 3;
    static constexpr int FirstTileTag = 3000;
    static constexpr double TileLeft = 12.375;
    static constexpr double TileStep = 92.625;
    static constexpr double BottomBarTop = 177;
    static constexpr double BottomBarHeight = 45;
    static constexpr double SendButtonWidth = 80;

protected:
    // Every way of making the strip ends here; it makes only the parts missing.
    virtual void awakeFromNib();

private:
    void refresh();
    void deletePhoto(DynamicsImageView *tile);
    void addPhoto(DynamicsImageView *tile);
    int photoCount() const;
    PhotoTableViewController *makePicker() const;
    void presentPicker(PhotoTableViewController *picker, bool blackBarTint);
    void applyTilePictures();

    photos::SharedAssetList m_photoArray;
    fnd::WeakDelegate<KeyBoardImgPickViewDelegate> m_delegate;
    QPointer<ui::Label> m_imgCountLbl;
    ui::ScrollView *m_bgScrollView = nullptr;
    ui::View *m_bottomView = nullptr;
    BaseLabel *m_imageHintLbl = nullptr;
    ui::Button *m_sendButton = nullptr;
    DynamicsImageView *m_tiles[MaxPhotoCount] = {};
};
