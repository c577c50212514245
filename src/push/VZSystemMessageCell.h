#pragma once

#include "core/BaseTableViewCell.h"

#include "push/VZSystemMessageBGView.h"

#include <QPointer>

#include <any>

namespace ui {
class Button;
class Label;
} // namespace ui

// One announcement of the announcements screen: the date centred on top,
// the system icon on the left and the announcement's bubble beside it.
class VZSystemMessageCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using LinkSelect = VZSystemMessageBGView::LinkSelect;

    explicit VZSystemMessageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                 const QString &reuseIdentifier = QString());
    ~VZSystemMessageCell() override;

    // The bubble's height plus 44 for a text, plus 59 for pictures; 100 for
    // any other type.
    static double cellHeight(const std::any &record);
    // A std::shared_ptr<VZSystemMessageListData>; the bubble is made anew.
    void setData(std::any record) override;
    void setLinkSelect(LinkSelect select);
    // The bubble is made again in the new theme's pictures.
    void viewSwitchTheme() override;

    ui::Button *icon() const { return m_icon; }
    ui::Label *dateLabel() const { return m_dateLabel; }
    VZSystemMessageBGView *bubble() const { return m_bubble; }

    static inline const QString TextType = QStringLiteral("textlink");
    static inline const QString ImageType = QStringLiteral("image");

private:
    ui::Button *m_icon = nullptr;
    ui::Label *m_dateLabel = nullptr;
    QPointer<VZSystemMessageBGView> m_bubble;
    LinkSelect m_linkSelect;
};
