#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>

class VZSystemMessageListDataDataLink;

namespace ui {
class Button;
}

// An announcement's bubble: the stretched left chat bubble over the frame
// (less the link text's height) and, when the link has a text, a tappable
// link text under it. Subclasses fill the bubble.
class VZSystemMessageBGView : public ui::View {
    Q_OBJECT

public:
    using Link = std::shared_ptr<VZSystemMessageListDataDataLink>;
    using LinkSelect = std::function<void(const Link &link)>;

    VZSystemMessageBGView(const ui::Rect &frame, Link link);
    ~VZSystemMessageBGView() override;

    void setLinkSelect(LinkSelect select) { m_linkSelect = std::move(select); }
    const LinkSelect &linkSelect() const { return m_linkSelect; }
    ui::Button *bubble() const { return m_bubble; }
    // Null when the link has no text.
    ui::Button *linkButton() const { return m_linkButton; }

    // The link text measured in the bubbles' font within `width`; empty for a blank text.
    static ui::Size linkTextSize(const Link &link, double width);
    static bool hasLinkText(const Link &link);

    static constexpr double FontSize = 16;
    static inline const QString BubblePicture = QStringLiteral("左会话气泡");
    static inline const QString BubblePressedPicture = QStringLiteral("左会话气泡按下");

protected:
    void selectLink(const Link &link) const;

private:
    Link m_link;
    LinkSelect m_linkSelect;
    ui::Button *m_bubble = nullptr;
    ui::Button *m_linkButton = nullptr;
};
