#pragma once

#include "ui/Geometry.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/RichTextLayout.h"

namespace ui {

class RichTextContentView;
class View;

// What a rich-text view asks of its owner each time it lays its text out:
// a view for every attachment and for every link run, in text order. A
// returned view is added to the content view as it is (the frame given is
// where the thing sits; the owner places its view from it) and is replaced
// by the next layout; null adds nothing.
class RichTextViewDelegate {
public:
    virtual ~RichTextViewDelegate() = default;
    virtual View *viewForAttachment(RichTextContentView &view, const std::shared_ptr<HtmlAttachment> &attachment,
                                    const Rect &frame)
    {
        return nullptr;
    }
    virtual View *viewForLink(RichTextContentView &view, const RichTextLinkRun &run) { return nullptr; }
};

} // namespace ui
