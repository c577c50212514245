#pragma once

#include "ui/View.h"

#include <QString>

namespace ui {

class CollectionView;

// A view a grid hands out again and again: the base of its cells and of its
// supplementary views (section headers and footers). Waiting views are kept
// under their reuse identifier and prepared before they show something else.
class CollectionReusableView : public View {
    Q_OBJECT

public:
    explicit CollectionReusableView(const Rect &frame = Rect());
    ~CollectionReusableView() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // The grid showing the view (null while it waits).
    CollectionView *collectionView() const;

    // Before the grid hands a waiting view out again; the default does nothing.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    QString m_reuseIdentifier;
};

} // namespace ui
