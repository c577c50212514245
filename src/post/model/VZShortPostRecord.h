#pragma once

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <QString>

#include <vector>

// What the short-post builder reads of a square post and writes back: the
// square's records implement it, so the builder needs nothing of the square.
class VZShortPostRecord {
public:
    // A topic the post belongs to; "#title#" in the text links to it.
    struct TopicRelation {
        QString id;
        QString title;
    };

    virtual ~VZShortPostRecord() = default;
    virtual QString shortPostContent() const = 0;
    virtual std::vector<TopicRelation> shortPostTopicRelations() const = 0;
    virtual void setShortPostText(const ui::RichText &attString, ui::Size contentSize) = 0;
};
