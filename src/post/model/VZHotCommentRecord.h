#pragma once

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"
#include "ui/richtext/RichTextLayout.h"

#include <QString>

#include <optional>

// What the hot-comment builder reads of a news comment and writes back: the
// news records implement it, so the builder needs nothing of the news code.
class VZHotCommentRecord {
public:
    // The comment answered, as the builder quotes it.
    struct Parent {
        QString id;
        QString status; // "1": the author's name is shown
        QString user_name;
        QString content;
        bool isLongPress = false;
    };

    virtual ~VZHotCommentRecord() = default;
    virtual QString hotCommentContent() const = 0;
    virtual bool hotCommentIsLongPress() const = 0;
    // Nothing when the comment answers no other comment.
    virtual std::optional<Parent> hotCommentParent() const = 0;
    virtual void setHotCommentText(const ui::RichText &attString, ui::Size contentSize) = 0;

    // What the text was last rendered from and at: a cell rendering the
    // record again before showing it reads and measures only what changed.
    QString renderedHotCommentHtml;
    double renderedHotCommentWidth = -1;
    // The text laid out at that width: what the size was measured from, and
    // what a view of that width shows.
    ui::RichTextLayout renderedHotCommentLayout;
};
