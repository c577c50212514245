#pragma once

#include "ui/View.h"
#include "ui/table/CellBackgroundViews.h"

#include <QString>

#include <optional>

namespace ui {

class ImageView;
class Label;
class TableView;
class TableViewCellAccessory;
class TableViewDeleteButton;

enum class TableViewCellStyle {
    Default,  // an image and a text line on the left
    Value1,   // text on the left, grey detail on the right
    Value2,   // a small right-aligned text, then the detail
    Subtitle, // text with a smaller detail line under it
};

enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table. The content goes into contentView() (or the default
// text, detail and image views of the style); the background and selected
// background views sit behind it, the accessory at the trailing edge.
// Tables reuse cells: a cell that scrolls away waits under its reuse
// identifier and is prepared (prepareForReuse) before it shows another row.
class TableViewCell : public View {
    Q_OBJECT

public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    explicit TableViewCell(const Rect &frame);
    ~TableViewCell() override;

    TableViewCellStyle cellStyle() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // The table showing the cell (null while it waits for reuse elsewhere).
    TableView *tableView() const;

    View *contentView() const { return m_contentView; }
    // Made on first use, inside the content view. The detail line exists in
    // every style but Default (null there).
    Label *textLabel();
    Label *detailTextLabel();
    ImageView *imageView();

    // Owned once set; setting another deletes the previous one.
    View *backgroundView() const { return m_backgrounds.background(); }
    void setBackgroundView(View *view);
    // Shown while selected or highlighted (unless the selection style is
    // None); without one a light grey view is made when first needed.
    View *selectedBackgroundView() const { return m_backgrounds.selected(); }
    void setSelectedBackgroundView(View *view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the accessory type's mark while set (owned).
    View *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(View *view);

    // Subclasses that restyle on these call the base first; keep the default
    // argument in the override.
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // The cell's own separator inset, instead of the table's.
    std::optional<EdgeInsets> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);

    // Before the table hands a waiting cell out again. The base ends a swipe
    // and clears the highlight.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    QString accessibleText() const override;

    static constexpr double DefaultHeight = 44;
    static constexpr double Margin = 15;

private:
    friend class TableView;

    void init();
    void updateSelectionAppearance(bool animated);
    // The selected background sits right below it.
    View *selectedBackgroundAnchor() const;
    void layoutDefaultViews();
    Rect accessoryFrame() const;
    // Table-managed parts.
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }
    void configureSeparator(bool shown, const QColor &color, const EdgeInsets &inset, bool alongWidth);
    void setSwipeOffset(double offset);
    double swipeOffset() const { return m_swipeOffset; }
    TableViewDeleteButton *showDeleteButton(const QString &title);
    void removeDeleteButton();
    double deleteButtonWidth() const;
    TableViewDeleteButton *deleteButton() const { return m_deleteButton; }

    TableViewCellStyle m_style = TableViewCellStyle::Default;
    QString m_reuseIdentifier;
    View *m_contentView = nullptr;
    Label *m_textLabel = nullptr;
    Label *m_detailTextLabel = nullptr;
    ImageView *m_imageView = nullptr;
    CellBackgroundViews m_backgrounds{*this};
    bool m_defaultSelectedBackground = false;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    View *m_accessoryView = nullptr;
    TableViewCellAccessory *m_accessoryMark = nullptr;
    View *m_separator = nullptr;
    bool m_separatorAlongWidth = true;
    EdgeInsets m_tableSeparatorInset;
    std::optional<EdgeInsets> m_separatorInset;
    TableViewDeleteButton *m_deleteButton = nullptr;
    double m_swipeOffset = 0;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace ui
