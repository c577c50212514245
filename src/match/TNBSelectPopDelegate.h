#pragma once

#include <QString>

#include <memory>

class KBaseContent;

namespace ui {
class Button;
}

// What the star-anchor grid asks its owner; both questions are optional (an
// owner derives from the interfaces of those it answers).
class TNBSelectPopDelegate {
public:
    virtual ~TNBSelectPopDelegate() = default;
};

// The button for an item, given the item's value under the grid's status key.
class TNBSelectPopCreateButton {
public:
    virtual ~TNBSelectPopCreateButton() = default;
    virtual ui::Button *createButtonItemWithCustomId(const QString &customId) = 0;
};

// An item's button was tapped.
class TNBSelectPopDidSelect {
public:
    virtual ~TNBSelectPopDidSelect() = default;
    virtual void didSelectItemWithData(const std::shared_ptr<KBaseContent> &item) = 0;
};
