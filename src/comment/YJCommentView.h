#pragma once

#include "comment/YJCommentViewCell.h"
#include "comment/YJCommentViewCellDelegate.h"
#include "core/KXThemeProtocol.h"
#include "foundation/WeakDelegate.h"
#include "ui/View.h"
#include "ui/controls/Button.h"
#include "core/LineView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class YJCommentViewDelegate;

namespace ui {
class Control;
}

// The bar at the bottom of the detail screens that take comments: like,
// dislike and comment buttons with their counts and, in some types, a write
// button. It shows state, checks the network and the login before a like or
// dislike, plays the "+1" and reports taps to its delegate (codes 0 write,
// 1 like, 2 dislike, 3 comment); it sends no requests itself.
//
// Six types: 1 write button and three cells (the news, match and live-room
// screens), 2 like and comment, 3 write button, like and comment (comment
// screens), 4 three cells, 5 three cells in thirds, 6 like and comment in
// halves (post screens).
class YJCommentView : public ui::View, public YJCommentViewCellDelegate, public KXThemeProtocol {
    Q_OBJECT

public:
    enum BtnState { StateNone = 0, StateLiked = 1, StateDisliked = 2 };

    // A new bar of the type, screen wide (the caller owns it), or null when
    // the layout has no view at that position; a null bar must not be used.
    static YJCommentView *initType1();
    static YJCommentView *initType2();
    static YJCommentView *initType3();
    static YJCommentView *initType4();
    static YJCommentView *initType5();
    static YJCommentView *initType6();
    // The same by number; null for a type outside 1 to 6.
    static YJCommentView *initType(int type);

    ~YJCommentView() override;

    // Null where the type has no such part.
    YJCommentViewCell *likeCell() const { return m_likeCell; }
    YJCommentViewCell *unlikeCell() const { return m_unlikeCell; }
    YJCommentViewCell *commentCell() const { return m_commentCell; }
    // The write button of type 1.
    ui::Button *writeCommentBtn() const { return m_writeCommentBtn; }
    // The write button and its separator of type 3.
    ui::Button *type2WriteBtn() const { return m_type2WriteBtn; }
    ui::View *type2Line() const { return m_type2Line; }
    LineView *lineUp() const { return m_lineUp; }
    LineView *centerCutLine() const { return m_centerCutLine; }

    int commentViewType() const { return m_commentViewType; }
    // 0 none, 1 liked, 2 disliked; another value is kept and changes no button.
    int btnState() const { return m_btnState; }
    void setBtnState(int state);

    // The counts last set (or taken from a cell after a tap).
    QString likeCnt() const { return m_likeCnt; }
    void setLikeCnt(const QString &count);
    QString unlikeCnt() const { return m_unlikeCnt; }
    void setUnlikeCnt(const QString &count);
    QString commentCnt() const { return m_commentCnt; }
    void setCommentCnt(const QString &count);

    // Held weakly (a QObject delegate is forgotten when it goes); told of
    // taps when it derives from YJCommentViewBtnClicked.
    YJCommentViewDelegate *delegate() const;
    void setDelegate(YJCommentViewDelegate *delegate);

    // A cell was tapped: likes and dislikes need the network and a login
    // (asked for here); the comment button needs neither.
    void onBtnClicked(int cellBtnType) override;
    // Applies a like, dislike or comment tap and tells the delegate.
    void operationOnType(int cellBtnType);
    // The write buttons' action: asks for a login first; tells the delegate
    // only when someone is logged in already.
    void writeCommentBtnClick(ui::Control *sender = nullptr);
    void viewSwitchTheme() override;

    static constexpr double Type1Height = 49;
    static constexpr double Type3Height = 45;
    static constexpr double Type5Height = 54;
    static constexpr double Type6Height = 44;
    static constexpr double LineHeight = 0.5;
    static constexpr double CenterCutLineWidth = 0.5;

private:
    // What the layout holds: the six bars, in type order, with their parts
    // and outlets. Each is registered with the theme manager.
    static std::vector<std::unique_ptr<YJCommentView>> loadNib();
    static YJCommentView *takeFromNib(int position);
    explicit YJCommentView(const ui::Rect &frame);

    void setUpType1();
    void setUpType2();
    void setUpType3();
    void setUpType4();
    void setUpType5();
    void setUpType6();
    void applyCountsCell(YJCommentViewCell *cell, int cellBtnType);
    void tellDelegate(int code);

    // Layout of each type as the layout file would hold it.
    void buildNibType1();
    void buildNibType2();
    void buildNibType3();
    void buildNibType4();
    void buildNibType5();
    void buildNibType6();
    YJCommentViewCell *addCell(const ui::Rect &frame, const ui::EdgeInsets &imageEdgeInsets = ui::EdgeInsets());
    LineView *addLineUp();
    LineView *addCenterCutLine(const ui::Rect &frame);
    ui::Button *addWriteButton(const ui::Rect &frame);

    QPointer<YJCommentViewCell> m_likeCell;
    QPointer<YJCommentViewCell> m_unlikeCell;
    QPointer<YJCommentViewCell> m_commentCell;
    QPointer<ui::Button> m_writeCommentBtn;
    QPointer<ui::Button> m_type2WriteBtn;
    QPointer<ui::View> m_type2Line;
    QPointer<LineView> m_lineUp;
    QPointer<LineView> m_centerCutLine;
    int m_commentViewType = 0;
    int m_btnState = StateNone;
    QString m_likeCnt;
    QString m_unlikeCnt;
    QString m_commentCnt;
    fnd::WeakDelegate<YJCommentViewDelegate> m_delegate;
};
