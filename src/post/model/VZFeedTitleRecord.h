#pragma once

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <QString>

// What the list-title builder reads of a post row and writes back: the post
// list records implement it, so the builder needs nothing of the lists.
class VZFeedTitleRecord {
public:
    virtual ~VZFeedTitleRecord() = default;
    virtual QString feedTitle() const = 0;
    // Neither empty nor "0": the essence mark goes before the title.
    virtual QString feedEssenceType() const = 0;
    // Neither empty nor "0": the pinned mark goes before that.
    virtual QString feedSquareSticky() const = 0;
    // Opened: drawn in T1 instead of T3.
    virtual bool feedIsRead() const = 0;
    virtual void setFeedTitleText(const ui::RichText &attString, ui::Size contentSize) = 0;
};
