#pragma once

#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "ui/View.h"
#include "ui/controls/ImageView.h"

#include <QPointer>

#include <functional>
#include <memory>

class VZFeedListData;

// One line of the older community root's notice stack: the notice mark and
// the notice's title, lit while a finger is on it; a tap hands the notice
// to clickBlock.
class SquareNoticeViewCell : public ui::View {
    Q_OBJECT

public:
    using Notice = std::shared_ptr<VZFeedListData>;
    using ClickBlock = std::function<void(const Notice &)>;

    explicit SquareNoticeViewCell(const ui::Rect &frame = ui::Rect());
    ~SquareNoticeViewCell() override;

    // Kept weakly: the root's notice list owns the notice.
    void setData(const Notice &notice);
    Notice data() const { return m_data.lock(); }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool showSeparateLine() const { return m_showSeparateLine; }
    void setShowSeparateLine(bool show);
    const ClickBlock &clickBlock() const { return m_clickBlock; }
    void setClickBlock(ClickBlock block) { m_clickBlock = std::move(block); }

    ui::View *higlightView() const { return m_higlightView; }
    ui::ImageView *imageView() const { return m_imageView; }
    BaseLabel *titleLabel() const { return m_titleLabel; }
    LineView *separaterLine() const { return m_separaterLine; }

    static constexpr double Height = 40;
    static inline const QString NoticeImage = QStringLiteral("广场-公告.png");

protected:
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void touchesEnded(const ui::TouchSet &touches, const ui::Event &event) override;
    void touchesCancelled(const ui::TouchSet &touches, const ui::Event &event) override;

private:
    std::weak_ptr<VZFeedListData> m_data;
    int m_index = 0;
    bool m_showSeparateLine = false;
    ClickBlock m_clickBlock;
    QPointer<ui::View> m_higlightView;
    QPointer<ui::ImageView> m_imageView;
    QPointer<BaseLabel> m_titleLabel;
    QPointer<LineView> m_separaterLine;
};
