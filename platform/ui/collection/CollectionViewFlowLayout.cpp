#include "ui/collection/CollectionViewFlowLayout.h"

#include "ui/collection/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double nonNegative(double v)
{
    return std::isfinite(v) ? std::max(0.0, v) : 0.0;
}

} // namespace

CollectionViewFlowLayout::CollectionViewFlowLayout() = default;
CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

void CollectionViewFlowLayout::setItemSize(const Size &size)
{
    m_itemSize = {nonNegative(size.width), nonNegative(size.height)};
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_lineSpacing = nonNegative(spacing);
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_interitemSpacing = nonNegative(spacing);
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets &inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(const Size &size)
{
    m_headerSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(const Size &size)
{
    m_footerSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction)
{
    m_direction = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout()
{
    m_items.clear();
    m_sectionFirstItem.clear();
    m_supplementary.clear();
    m_contentSize = {};
    CollectionView *cv = collectionView();
    if (!cv)
        return;
    auto *answers = dynamic_cast<CollectionViewDelegateFlowLayout *>(cv->delegate());
    const bool down = vertical();
    const Size bounds = cv->bounds().size;
    const EdgeInsets ci = cv->contentInset();
    // How much room there is across the scrolling axis.
    const double across = std::max(0.0, down ? bounds.width - ci.left - ci.right : bounds.height - ci.top - ci.bottom);
    // Places a rect given by its start and length along and across the scrolling axis.
    auto place = [down](double along, double alongLength, double acrossStart, double acrossLength) {
        return down ? Rect(acrossStart, along, acrossLength, alongLength) : Rect(along, acrossStart, alongLength, acrossLength);
    };

    double along = 0;
    const int sections = cv->numberOfSections();
    for (int s = 0; s < sections; ++s) {
        m_sectionFirstItem.push_back(m_items.size());
        const Size header = answers ? answers->referenceSizeForHeaderInSection(*cv, *this, s).value_or(m_headerSize)
                                    : m_headerSize;
        const double headerLength = nonNegative(down ? header.height : header.width);
        if (headerLength > 0) {
            m_supplementary.push_back({CollectionViewLayoutAttributes::Category::SupplementaryView,
                                       CollectionView::ElementKindSectionHeader, IndexPath::forItem(0, s),
                                       place(along, headerLength, 0, across)});
            along += headerLength;
        }
        const EdgeInsets inset = answers ? answers->insetForSection(*cv, *this, s).value_or(m_sectionInset)
                                         : m_sectionInset;
        const double lineSpacing = nonNegative(
            answers ? answers->minimumLineSpacingForSection(*cv, *this, s).value_or(m_lineSpacing) : m_lineSpacing);
        const double spacing = nonNegative(answers ? answers->minimumInteritemSpacingForSection(*cv, *this, s)
                                                         .value_or(m_interitemSpacing)
                                                   : m_interitemSpacing);
        const double acrossStart = down ? inset.left : inset.top;
        const double available = std::max(0.0, across - acrossStart - (down ? inset.right : inset.bottom));
        along += down ? inset.top : inset.left;

        struct Pending {
            IndexPath path;
            double alongLength, acrossLength;
        };
        std::vector<Pending> line;
        double lineAcross = 0;
        bool firstLine = true;
        auto flush = [&](bool last) {
            if (line.empty())
                return;
            if (!firstLine)
                along += lineSpacing;
            firstLine = false;
            double lineLength = 0, used = 0;
            for (const Pending &p : line) {
                lineLength = std::max(lineLength, p.alongLength);
                used += p.acrossLength;
            }
            const double gap = !last && line.size() > 1
                                   ? std::max(spacing, (available - used) / double(line.size() - 1))
                                   : spacing;
            double at = acrossStart;
            for (const Pending &p : line) {
                const Rect frame = place(along + (lineLength - p.alongLength) / 2, p.alongLength, at, p.acrossLength);
                m_items.push_back({{CollectionViewLayoutAttributes::Category::Cell, QString(), p.path, frame},
                                   along,
                                   along + lineLength});
                at += p.acrossLength + gap;
            }
            along += lineLength;
            line.clear();
            lineAcross = 0;
        };
        const int items = cv->numberOfItems(s);
        for (int i = 0; i < items; ++i) {
            const IndexPath path = IndexPath::forItem(i, s);
            const Size size = answers ? answers->sizeForItem(*cv, *this, path).value_or(m_itemSize) : m_itemSize;
            const double itemAcross = nonNegative(down ? size.width : size.height);
            const double itemAlong = nonNegative(down ? size.height : size.width);
            if (!line.empty() && lineAcross + spacing + itemAcross > available + 1e-9)
                flush(false);
            lineAcross += (line.empty() ? 0 : spacing) + itemAcross;
            line.push_back({path, itemAlong, itemAcross});
        }
        flush(true);
        along += down ? inset.bottom : inset.right;

        const Size footer = answers ? answers->referenceSizeForFooterInSection(*cv, *this, s).value_or(m_footerSize)
                                    : m_footerSize;
        const double footerLength = nonNegative(down ? footer.height : footer.width);
        if (footerLength > 0) {
            m_supplementary.push_back({CollectionViewLayoutAttributes::Category::SupplementaryView,
                                       CollectionView::ElementKindSectionFooter, IndexPath::forItem(0, s),
                                       place(along, footerLength, 0, across)});
            along += footerLength;
        }
    }
    m_contentSize = down ? Size(across, along) : Size(along, across);
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElements(const Rect &rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    const double from = vertical() ? rect.minY() : rect.minX();
    const double to = vertical() ? rect.maxY() : rect.maxX();
    // Lines only move forward: the first line that ends after `from`, up to the first starting at `to`.
    auto it = std::upper_bound(m_items.begin(), m_items.end(), from,
                               [](double value, const Item &item) { return value < item.lineEnd; });
    for (; it != m_items.end() && it->lineStart < to; ++it)
        if (it->attributes.frame.intersects(rect))
            found.push_back(it->attributes);
    for (const CollectionViewLayoutAttributes &a : m_supplementary)
        if (a.frame.intersects(rect))
            found.push_back(a);
    return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(const IndexPath &path) const
{
    if (path.section < 0 || path.section >= int(m_sectionFirstItem.size()) || path.item() < 0)
        return std::nullopt;
    const size_t index = m_sectionFirstItem[size_t(path.section)] + size_t(path.item());
    const size_t end = path.section + 1 < int(m_sectionFirstItem.size()) ? m_sectionFirstItem[size_t(path.section) + 1]
                                                                         : m_items.size();
    if (index >= end)
        return std::nullopt;
    return m_items[index].attributes;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryView(const QString &kind, const IndexPath &path) const
{
    for (const CollectionViewLayoutAttributes &a : m_supplementary)
        if (a.kind == kind && a.indexPath.section == path.section)
            return a;
    return std::nullopt;
}

} // namespace ui
