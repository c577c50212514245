#pragma once

#include "comment/FaceBoardDelegate.h"
#include "comment/KXFaceBoardDelegate.h"
#include "comment/KeyBoardImgPickViewDelegate.h"
#include "core/KXThemeProtocol.h"
#include "foundation/NotificationCenter.h"
#include "foundation/WeakDelegate.h"
#include "photos/AssetList.h"
#include "ui/View.h"
#include "ui/controls/GrowingTextViewDelegate.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class CommentKeyBoardDelegate;
class KXFaceboard;
class KeyBoardImgPickView;
class LineView;

namespace ui {
class Button;
class GrowingTextView;
class ImageView;
class Label;
class TextView;
}

// The input panel in which a comment, a reply or a signature is typed: an
// input bar with a growing text view above a panel area that shows the face
// panel or the picture strip, following the system keyboard, with a dimming
// cover over the rest of the screen while open (a tap on it closes). It sends
// nothing itself: send, full-screen and close requests go to the delegate.
//
// Ownership: keyBoard() and userSingerkeyBoard() return a detached keyboard
// that joins the application's main window when shown and leaves it when
// closed; the caller keeps it alive across closings by giving it an owner
// (setOwner) and deletes it when done. keyBoardOnViewBottom() adds the
// keyboard to the given view, which owns it.
//
// setHidden() (through any pointer) hides or shows the dimming cover with
// the keyboard.
class CommentKeyBoard : public ui::View,
                        public ui::GrowingTextViewDelegate,
                        public FaceBoardDelegate,
                        public KXFaceBoardDelegate,
                        public KeyBoardImgPickViewDelegate,
                        public KeyBoardImgSend,
                        public KXThemeProtocol {
    Q_OBJECT

public:
    // Comment layout, W x 266, just below the bottom edge of the screen.
    static CommentKeyBoard *keyBoard();
    // Comment layout in `view` with its input bar along the view's bottom
    // edge, alwaysShow() on; it never leaves the view.
    static CommentKeyBoard *keyBoardOnViewBottom(ui::View *view);
    // Signature layout, W x 135, with the "%lu/20" length counter.
    static CommentKeyBoard *userSingerkeyBoard();

    ~CommentKeyBoard() override;

    // Held weakly (a QObject delegate is forgotten when it goes).
    CommentKeyBoardDelegate *delegate() const;
    void setDelegate(CommentKeyBoardDelegate *delegate);

    // 1 comment layout, 2 signature layout.
    int initType() const { return m_initType; }
    // 0: the bar has the picture toggle "+"; 1: no picture toggle and a
    // wider text view, made anew (without text or placeholder).
    int type() const { return m_type; }
    void setType(int type);
    // The most UTF-16 units the text may hold; also the face panel's limit.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength);
    // Pictures allowed: shows the picture button and its caption.
    bool needPic() const { return m_needPic; }
    void setNeedPic(bool needPic);
    // When closed, the input bar stays visible.
    bool alwaysShow() const { return m_alwaysShow; }
    void setAlwaysShow(bool alwaysShow) { m_alwaysShow = alwaysShow; }
    bool isShow() const { return m_isShow; }

    // The picked photos; null until the first pick arrives. The picture
    // strip holds this same list, so a deletion there shows here at once.
    const photos::SharedAssetList &imgsArray() const { return m_imgsArray; }
    void setImgsArray(photos::SharedAssetList photos);

    // The dimming cover's colour; clear when unset.
    QColor coverColor() const { return m_coverColor; }
    void setCoverColor(const QColor &color) { m_coverColor = color; }

    QString placeHolder() const;
    void setPlaceHolder(const QString &placeHolder);
    QString text() const;
    // Also shows the new length on the counter.
    void setText(const QString &text);

    // Opens the keyboard: into the main window when it has no superview,
    // the text view focused, the cover added.
    void show();
    // Closes it; the text and the photos stay.
    void dismiss();
    // Empties the text and the photos (the counter keeps what it shows).
    void clearup();

    // Parts, for the owner and for tests.
    ui::View *inputBGView() const { return m_inputBGView; }
    ui::GrowingTextView *inputTextView() const { return m_inputTextView; }
    ui::ImageView *inputBgImageView() const { return m_inputBgImageView; }
    ui::Label *commentWordsCntLbl() const { return m_commentWordsCntLbl; }
    ui::Button *faceBTN() const { return m_faceBTN; }
    ui::Button *showBTN() const { return m_showBTN; }
    ui::Button *imgBTN() const { return m_imgBTN; }
    ui::Label *imgLbl() const { return m_imgLbl; }
    ui::Label *imgCountLbl() const { return m_imgCountLbl; }
    ui::Button *fullScreenBTN() const { return m_fullScreenBTN; }
    KeyBoardImgPickView *imgPickerView() const { return m_imgPickerView; }
    KXFaceboard *faceboard() const { return m_faceboard; }
    LineView *line() const { return m_line; }
    // The dimming cover while it exists.
    ui::Button *bgCoverBTN() const { return m_bgCoverBTN; }
    ui::Label *titleLbl() const { return m_titleLbl; }
    ui::Button *cancelBtn() const { return m_cancelBtn; }
    ui::Button *confirmBTN() const { return m_confirmBTN; }

    // ui::GrowingTextViewDelegate
    bool growingTextViewShouldBeginEditing(ui::GrowingTextView &view) override;
    bool growingTextViewShouldEndEditing(ui::GrowingTextView &view) override;
    bool growingTextViewShouldChangeTextInRange(ui::GrowingTextView &view, ui::TextRange range,
                                                const QString &replacement) override;
    bool growingTextViewShouldReturn(ui::GrowingTextView &view) override;
    void growingTextViewWillChangeHeight(ui::GrowingTextView &view, double height) override;
    // FaceBoardDelegate: a face typed or deleted.
    void textViewDidChange(ui::TextView *textView) override;
    // KXFaceBoardDelegate
    void KXFaceBoardSend() override;
    // KeyBoardImgSend
    void keyBoardImgSend() override;
    // KXThemeProtocol
    void viewSwitchTheme() override;

    static constexpr int CommentLayout = 1;
    static constexpr int SignatureLayout = 2;
    static constexpr double CommentHeight = 266;
    static constexpr double SignatureHeight = 135;
    static constexpr double BarHeight = 45;
    static constexpr double TextMinHeight = 36;
    static constexpr double TextMaxHeight = 93;
    static constexpr double AnimationDuration = 0.33;
    static constexpr int DefaultMaxLength = 140;

private:
    explicit CommentKeyBoard(int initType);
    void layoutCommentLayout();
    void layoutSignatureLayout();
    // The set-up every variant ends with; makes only the parts missing.
    void awakeFromNib();
    ui::GrowingTextView *makeTextView(const ui::Rect &frame);
    // The input picture and a new text view over it, in the bar.
    void addInput(const ui::Rect &textFrame);
    void hiddenDidChange() override;

    // Actions.
    void onFaceToggle();
    void onPictureToggle();
    void onPictureButton();
    void onFullScreen();
    void onCancel();
    void onConfirm();
    void sendRequest();

    void addCover();
    void removeCover();
    void moveTo(double y, double duration);
    // Shows the whole keyboard above the bottom of the superview.
    void moveUpWhole();
    void applyEditingLook();
    double superviewHeight() const;

    void observeTextChanges();
    void unobserveTextChanges();
    void observeSystemKeyboard();
    void unobserveSystemKeyboard();
    void observePhotos();
    void systemKeyboardWillChangeFrame(const fnd::Notification &notification);
    void photosDidArrive(const fnd::Notification &notification);
    void textDidChange();
    void showCount(qsizetype length);

    int m_initType = CommentLayout;
    int m_type = 0;
    int m_maxLength = DefaultMaxLength;
    bool m_needPic = false;
    bool m_alwaysShow = false;
    bool m_isShow = false;
    bool m_dismissing = false;
    photos::SharedAssetList m_imgsArray;
    QColor m_coverColor;
    fnd::WeakDelegate<CommentKeyBoardDelegate> m_delegate;
    // Colour keys the theme switch applies again.
    QString m_backgroundKey;
    QString m_textColorKey;

    ui::View *m_inputBGView = nullptr;
    ui::GrowingTextView *m_inputTextView = nullptr;
    ui::ImageView *m_inputBgImageView = nullptr;
    ui::Label *m_commentWordsCntLbl = nullptr;
    ui::Button *m_faceBTN = nullptr;
    ui::Button *m_showBTN = nullptr;
    ui::Button *m_imgBTN = nullptr;
    ui::Label *m_imgLbl = nullptr;
    ui::Label *m_imgCountLbl = nullptr;
    ui::Button *m_fullScreenBTN = nullptr;
    KeyBoardImgPickView *m_imgPickerView = nullptr;
    KXFaceboard *m_faceboard = nullptr;
    LineView *m_line = nullptr;
    QPointer<ui::Button> m_bgCoverBTN;
    ui::Label *m_titleLbl = nullptr;
    ui::Button *m_cancelBtn = nullptr;
    ui::Button *m_confirmBTN = nullptr;

    fnd::NotificationCenter::Token m_textToken;
    fnd::NotificationCenter::Token m_keyboardToken;
    fnd::NotificationCenter::Token m_photoToken;
};
