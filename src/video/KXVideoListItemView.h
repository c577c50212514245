#pragma once

#include "video/SubData.h"

#include "ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}

// One child subject of a grid page: its rounded cover with the date of its
// last update on a dark strip, and its name underneath.
class KXVideoListItemView : public ui::View {
    Q_OBJECT

public:
    using Record = std::shared_ptr<SubData>;
    using ItemClicked = std::function<void(const Record &)>;

    KXVideoListItemView();
    ~KXVideoListItemView() override;
    static KXVideoListItemView *loadFromNib();

    const Record &data() const { return m_data; }
    void setData(Record data);
    void setItemFrame(const ui::Rect &frame);
    const ItemClicked &itemClicked() const { return m_itemClicked; }
    void setItemClicked(ItemClicked itemClicked) { m_itemClicked = std::move(itemClicked); }
    void buttonClicked();

    // "更新M月d日" of a time in seconds since 1970, in the device's zone.
    static QString updateText(double secondsSince1970);

    ui::ImageView *itemImageView() const { return m_cover; }
    ui::Label *itemBottomTitle() const { return m_name; }
    ui::Label *itemUpdateDateLabel() const { return m_update; }
    ui::View *updateStrip() const { return m_strip; }
    ui::Button *bgButton() const { return m_button; }

private:
    void awakeFromNib();

    Record m_data;
    ItemClicked m_itemClicked;
    ui::ImageView *m_cover = nullptr;
    ui::Label *m_name = nullptr;
    ui::Button *m_button = nullptr;
    ui::View *m_strip = nullptr;
    ui::Label *m_update = nullptr;
};
