#pragma once

#include "ui/Geometry.h"
#include "ui/controls/Image.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

// The large pictures of one comment's rich text, in the order they were laid
// out: what a comment cell hands the full-screen viewer as its source. A
// picture keeps its index when the same text is laid out again.
class KXCommentPictures {
public:
    // Whether a picture shown in this frame opens the viewer.
    static bool opensViewer(const ui::Rect &frame, const QString &src);

    // The viewer's index of the attachment's picture, listed on first use.
    int indexFor(const void *attachment, const QString &src);
    const QStringList &urls() const { return m_urls; }
    int count() const { return int(m_urls.size()); }
    // An empty address outside the list.
    QUrl urlAt(int index) const;
    // The loaded picture while it is cached, else the bundle's stand-in.
    ui::Image placeholderAt(int index) const { return placeholderFor(urlAt(index)); }
    // The same for any picture address (the viewer's placeholder).
    static ui::Image placeholderFor(const QUrl &url);
    void clear();

    // Pictures must be larger than this on both sides.
    static constexpr double ViewerMinimumSide = 200;

private:
    QStringList m_urls;
    QHash<const void *, int> m_indexes;
};
