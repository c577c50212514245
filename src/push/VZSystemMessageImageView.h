#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>

class VZSystemMessageListDataData;
class VZSystemMessageListDataDataLink;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// One picture of an "image" announcement, in a bubble `bubbleWidth` wide:
// the large kind (the first: title over a wide picture) or the row kind (a
// line, the title, a small picture on the right). A tap anywhere on it
// hands its link to the handler.
class VZSystemMessageImageView : public ui::View {
    Q_OBJECT

public:
    using Item = std::shared_ptr<VZSystemMessageListDataData>;
    using LinkSelect = std::function<void(const std::shared_ptr<VZSystemMessageListDataDataLink> &link)>;

    VZSystemMessageImageView(const Item &item, bool large, double bubbleWidth);
    ~VZSystemMessageImageView() override;

    static double itemHeight(const VZSystemMessageListDataData &item, bool large, double bubbleWidth);
    void setLinkSelect(LinkSelect select) { m_linkSelect = std::move(select); }

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::ImageView *picture() const { return m_picture; }
    ui::View *line() const { return m_line; }

    static constexpr double RowHeight = 74;

private:
    void buildLarge(double bubbleWidth);
    void buildRow(double bubbleWidth);

    Item m_item;
    LinkSelect m_linkSelect;
    ui::Label *m_titleLabel = nullptr;
    ui::ImageView *m_picture = nullptr;
    ui::View *m_line = nullptr;
};
