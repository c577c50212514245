#include "widgets/CoreTextLabel/CoreTextFramesetter.h"

#include <algorithm>
#include <utility>

namespace {

// Enough for the columns of a label plus its whole-bounds layout.
constexpr size_t kFramesetterKeptFrames = 8;

} // namespace

CoreTextFramesetter::CoreTextFramesetter(ui::AttributedString text) : m_text(std::move(text)) {}

ui::TextFrame CoreTextFramesetter::frame(const QPainterPath &path, int start, int maximumLines) const
{
    const auto hit = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) {
        return k.start == start && k.maximumLines == maximumLines && k.path == path;
    });
    if (hit != m_kept.end())
        return hit->frame;
    ui::TextFrameOptions options;
    options.maximumLines = maximumLines;
    ui::TextFrame laidOut(m_text, path, options, start);
    if (m_kept.size() == kFramesetterKeptFrames)
        m_kept.erase(m_kept.begin());
    m_kept.push_back({path, start, maximumLines, laidOut});
    return laidOut;
}

ui::TextFrame CoreTextFramesetter::frame(const ui::Rect &rect, int start, int maximumLines) const
{
    QPainterPath path;
    path.addRect(rect.standardized().toQRectF());
    return frame(path, start, maximumLines);
}
