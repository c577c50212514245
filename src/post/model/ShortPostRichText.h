#pragma once

#include "post/model/VZShortPostRecord.h"
#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <optional>

// A square post's text made straight into rich text: the characters, runs,
// paragraph, box, links and pictures that reading the post's markup
// (VZFeedHtmlParse::shortPostHtml) gives, without writing that markup and
// reading it back. The looks of each kind of run are those the markup
// reader gave a sample post in the current theme, so both ways agree on
// every attribute. Posts whose text or topics hold what only the markup
// reader reads right (tags, character references, quotes or brackets in a
// topic, one topic title twice) get nothing: the caller reads their markup.
class ShortPostRichText {
public:
    static std::optional<ui::RichText> build(const VZShortPostRecord &record, const ui::Size &largestPicture);
};
