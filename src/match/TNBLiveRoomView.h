#pragma once

#include "ui/View.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class KXLiveFocesData;
class TNBLiveRoomData;


// One room as a card: the cover with the anchor's name and the watch count
// on a bar over its lower edge, the title under it. It shows a room of the
// room list or a followed room; a tap hands that record to the handler of
// its kind.
class TNBLiveRoomView : public ui::View {
    Q_OBJECT

public:
    using ClickRoomBlock = std::function<void(const std::shared_ptr<TNBLiveRoomData> &room)>;
    using ClickFocusRoomBlock = std::function<void(const std::shared_ptr<KXLiveFocesData> &room)>;

    explicit TNBLiveRoomView(const ui::Rect &frame = ui::Rect());
    ~TNBLiveRoomView() override;

    void setData(const std::shared_ptr<TNBLiveRoomData> &room);
    void setFocusRoomData(const std::shared_ptr<KXLiveFocesData> &room);
    const std::shared_ptr<TNBLiveRoomData> &data() const { return m_data; }
    const std::shared_ptr<KXLiveFocesData> &focusRoomData() const { return m_focusRoomData; }
    bool isFocusRoomData() const { return m_isFocusRoomData; }

    void setClickRoomBlock(ClickRoomBlock block) { m_clickRoomBlock = std::move(block); }
    void setClickFocusRoomBlock(ClickFocusRoomBlock block) { m_clickFocusRoomBlock = std::move(block); }
    // The tap: the shown record to the handler of its kind, when set.
    void clickRoomBtn();

    // A count up to 9999 as it is; above, in ten thousands with "W": cut
    // (never rounded up) to two decimals, whole when the fraction is below
    // 0.01, reckoned in single precision as the server's clients do. A text
    // that is no number counts as 0 and is shown as it is.
    static QString watchCountText(const QString &count);
    // The value (as its shortest decimal) cut towards zero to `afterPoint`
    // decimals, without trailing zeros, followed by the unit.
    static QString notRounding(float value, int afterPoint, const QString &unit);

    ui::ImageView *coverView() const { return m_imageView; }
    ui::Label *authorNameLabel() const { return m_authorNameLab; }
    ui::Label *watchCountLabel() const { return m_watchCountLab; }
    ui::Label *titleLabel() const { return m_titleLab; }
    ui::Button *coverButton() const { return m_coverButton; }

private:
    void configSubView();
    void fill(const QString &cover, const QString &name, const QString &title, const QString &count);

    QPointer<ui::ImageView> m_imageView;
    QPointer<ui::Label> m_authorNameLab;
    QPointer<ui::Label> m_watchCountLab;
    QPointer<ui::Label> m_titleLab;
    QPointer<ui::Button> m_coverButton;
    bool m_isFocusRoomData = false;
    std::shared_ptr<TNBLiveRoomData> m_data;
    std::shared_ptr<KXLiveFocesData> m_focusRoomData;
    ClickRoomBlock m_clickRoomBlock;
    ClickFocusRoomBlock m_clickFocusRoomBlock;
};
