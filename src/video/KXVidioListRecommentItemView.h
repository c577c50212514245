#pragma once

#include "video/KXVideoListModelData.h"

#include "ui/View.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}

// One tile of a recommend row: the cover of the post's first video, its
// title, like count and a short relative time. The whole tile is a button
// that reports its record.
class KXVidioListRecommentItemView : public ui::View {
    Q_OBJECT

public:
    using Record = std::shared_ptr<KXVideoListModelData>;
    using ItemClicked = std::function<void(const Record &)>;

    KXVidioListRecommentItemView();
    ~KXVidioListRecommentItemView() override;
    // The tile as its designer laid it out, styled.
    static KXVidioListRecommentItemView *loadFromNib();

    const Record &data() const { return m_data; }
    void setData(Record data);
    void setItemFrame(const ui::Rect &frame);
    const ItemClicked &itemClicked() const { return m_itemClicked; }
    void setItemClicked(ItemClicked itemClicked) { m_itemClicked = std::move(itemClicked); }
    void itemViewClicked();

    // "n秒前" within a minute, "今天h点m分", "昨天h点m分", else "M月d日"; the empty
    // text for a time beyond any calendar.
    static QString formatteStringSince1970(double secondsSince1970);
    // "yyyy-MM-dd", made once.
    static const QString &shortFormatter();

    ui::ImageView *coverImageView() const { return m_cover; }
    ui::Label *titleLabel() const { return m_title; }
    ui::Button *likeButton() const { return m_like; }
    ui::Label *timeLabel() const { return m_time; }
    ui::Button *backgroundButton() const { return m_background; }

protected:
    void layoutSubviews() override;
    bool drawsContent() const override { return false; }

private:
    void awakeFromNib();

    Record m_data;
    ItemClicked m_itemClicked;
    ui::Button *m_background = nullptr;
    ui::ImageView *m_cover = nullptr;
    ui::Label *m_title = nullptr;
    ui::Button *m_like = nullptr;
    ui::Label *m_time = nullptr;
};
