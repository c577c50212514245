#pragma once

#include "foundation/WeakDelegate.h"
#include "ui/View.h"

#include <QObject>
#include <QString>
#include <QVariant>

class BaseLabel;
class YJCommentViewCellDelegate;

namespace ui {
class Button;
class Control;
}

// One counted button of the comment bar: the button with its pictures, the
// count over a rounded badge, and the "+1" that rises from the button when a
// like lands. It reports taps to its bar with its code and, when asked to
// (needUpdateBtn), keeps its own count in step with the taps.
class YJCommentViewCell : public ui::View {
    Q_OBJECT

public:
    enum BtnType { Like = 1, Dislike = 2, Comment = 3 };

    // The button fills the cell and follows its size.
    explicit YJCommentViewCell(const ui::Rect &frame = ui::Rect());
    // With the picture insets of the button in place before the cell sets
    // itself up, as a layout gives them: the badge and the "+1" follow the
    // picture's left inset.
    YJCommentViewCell(const ui::Rect &frame, const ui::EdgeInsets &imageEdgeInsets);
    ~YJCommentViewCell() override;

    ui::Button *btn() const { return m_btn; }
    BaseLabel *infoLabel() const { return m_infoLabel; }
    ui::View *infoView() const { return m_infoView; }
    // Null once dropped (removePlusOneLabel).
    BaseLabel *plusOneLabel() const { return m_plusOneLabel; }

    // The last count text given, as given.
    QString infoString() const { return m_infoString; }
    // Shown instead of a zero count; empty shows nothing.
    QString placeholderStr() const { return m_placeholderStr; }
    void setPlaceholderStr(const QString &placeholder) { m_placeholderStr = placeholder; }
    int cellBtnType() const { return m_cellBtnType; }
    void setCellBtnType(int type) { m_cellBtnType = type; }
    bool needUpdateBtn() const { return m_needUpdateBtn; }
    void setNeedUpdateBtn(bool on) { m_needUpdateBtn = on; }
    // While tied (the default) the count label is centred on its badge.
    bool infoLabelTiedToBadge() const { return m_infoLabelTiedToBadge; }
    void setInfoLabelTiedToBadge(bool tied) { m_infoLabelTiedToBadge = tied; }

    // Held weakly (a QObject delegate is forgotten when it goes).
    YJCommentViewCellDelegate *delegate() const;
    void setDelegate(YJCommentViewCellDelegate *delegate);

    // A text, or anything else (counted as empty); empty shows as "0".
    void setInfoString(const QVariant &text);
    // Shows a count: from 10001 on as thousands with "k+", zero (or no
    // leading digits) as the placeholder, anything else as given.
    void resetInfoWithString(const QString &text);
    // A like: a selected button is only deselected; otherwise the "+1"
    // plays, and the count grows when the cell keeps its own count.
    void infoLabelplusOne();
    // An undone like: deselects, and shows one less down to 1.
    void infoLabelReduceOne();
    // The shared tap animation on the button, then the "+1" attached to it
    // rises and fades.
    void clickAnimation(ui::Button *button);
    // The button's action: tells the delegate the cell's code.
    void infoBtnClick(ui::Control *sender = nullptr);

    // Takes the "+1" away and off the button, so a tap shows none.
    void removePlusOneLabel();
    // The label attached to a button as its "+1", or null.
    static BaseLabel *plusOneLabelOf(ui::Button *button);

    static constexpr double PlusOneRise = 30;
    static constexpr double PlusOneSeconds = 1.2;
    static constexpr double PlusOneFadedAlpha = 0.2;

protected:
    // Every way of making the cell ends here.
    virtual void awakeFromNib();

private:
    ui::Button *m_btn = nullptr;
    BaseLabel *m_infoLabel = nullptr;
    ui::View *m_infoView = nullptr;
    BaseLabel *m_plusOneLabel = nullptr;
    QString m_infoString;
    QString m_placeholderStr;
    int m_cellBtnType = 0;
    bool m_needUpdateBtn = false;
    bool m_infoLabelTiedToBadge = false;
    fnd::WeakDelegate<YJCommentViewCellDelegate> m_delegate;
};
