#include "ui/table/TableLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double usable(double length)
{
    return std::isfinite(length) && length > 0 ? length : 0;
}

} // namespace

void TableLayout::rebuild(const Source &source)
{
    m_sections.clear();
    m_tableHeaderLength = usable(source.tableHeaderLength);
    m_tableFooterLength = usable(source.tableFooterLength);
    const int sections = std::max(0, source.sections);
    m_sections.resize(size_t(sections));
    double position = m_tableHeaderLength;
    for (int s = 0; s < sections; ++s) {
        Section &sec = m_sections[size_t(s)];
        sec.start = position;
        sec.header = source.headerLength ? usable(source.headerLength(s)) : 0;
        const int rows = source.rows ? std::max(0, source.rows(s)) : 0;
        sec.rowEnds.resize(size_t(rows));
        double end = 0;
        for (int r = 0; r < rows; ++r) {
            end += source.rowLength ? usable(source.rowLength(IndexPath::forRow(r, s))) : 0;
            sec.rowEnds[size_t(r)] = end;
        }
        sec.footer = source.footerLength ? usable(source.footerLength(s)) : 0;
        position = sec.end();
    }
    m_footerStart = position;
    m_contentLength = position + m_tableFooterLength;
}

int TableLayout::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return int(m_sections[size_t(section)].rowEnds.size());
}

bool TableLayout::contains(const IndexPath &path) const
{
    return path.section >= 0 && path.section < numberOfSections() && path.row >= 0
           && path.row < numberOfRows(path.section);
}

TableLayout::Span TableLayout::section(int s) const
{
    if (s < 0 || s >= numberOfSections())
        return {};
    const Section &sec = m_sections[size_t(s)];
    return {sec.start, sec.end() - sec.start};
}

TableLayout::Span TableLayout::header(int s) const
{
    if (s < 0 || s >= numberOfSections())
        return {};
    const Section &sec = m_sections[size_t(s)];
    return {sec.start, sec.header};
}

TableLayout::Span TableLayout::footer(int s) const
{
    if (s < 0 || s >= numberOfSections())
        return {};
    const Section &sec = m_sections[size_t(s)];
    return {sec.start + sec.header + sec.rowsLength(), sec.footer};
}

TableLayout::Span TableLayout::row(const IndexPath &path) const
{
    if (!contains(path))
        return {};
    const Section &sec = m_sections[size_t(path.section)];
    const double begin = path.row == 0 ? 0 : sec.rowEnds[size_t(path.row - 1)];
    return {sec.start + sec.header + begin, sec.rowEnds[size_t(path.row)] - begin};
}

int TableLayout::sectionIndexAt(double position) const
{
    // The last section starting at or before the position.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), position,
                               [](double p, const Section &s) { return p < s.start; });
    if (it == m_sections.begin())
        return -1;
    return int(it - m_sections.begin()) - 1;
}

std::optional<IndexPath> TableLayout::rowAt(double position) const
{
    const int s = sectionIndexAt(position);
    if (s < 0)
        return std::nullopt;
    const Section &sec = m_sections[size_t(s)];
    const double local = position - sec.start - sec.header;
    if (local < 0 || local >= sec.rowsLength())
        return std::nullopt;
    const auto it = std::upper_bound(sec.rowEnds.begin(), sec.rowEnds.end(), local);
    if (it == sec.rowEnds.end())
        return std::nullopt;
    return IndexPath::forRow(int(it - sec.rowEnds.begin()), s);
}

std::vector<IndexPath> TableLayout::rowsIn(double from, double to) const
{
    std::vector<IndexPath> rows;
    if (to <= from || m_sections.empty())
        return rows;
    for (int s = std::max(0, sectionIndexAt(from)); s < numberOfSections(); ++s) {
        const Section &sec = m_sections[size_t(s)];
        if (sec.start >= to)
            break;
        const double base = sec.start + sec.header;
        // First row ending after `from`.
        auto it = std::upper_bound(sec.rowEnds.begin(), sec.rowEnds.end(), from - base);
        for (int r = int(it - sec.rowEnds.begin()); r < int(sec.rowEnds.size()); ++r) {
            const double start = base + (r == 0 ? 0 : sec.rowEnds[size_t(r - 1)]);
            if (start >= to)
                break;
            if (base + sec.rowEnds[size_t(r)] > start) // rows of no height are never on screen
                rows.push_back(IndexPath::forRow(r, s));
        }
    }
    return rows;
}

std::vector<int> TableLayout::sectionsIn(double from, double to) const
{
    std::vector<int> sections;
    if (to <= from)
        return sections;
    for (int s = std::max(0, sectionIndexAt(from)); s < numberOfSections(); ++s) {
        const Section &sec = m_sections[size_t(s)];
        if (sec.start >= to)
            break;
        if (sec.end() > from && sec.end() > sec.start)
            sections.push_back(s);
    }
    return sections;
}

} // namespace ui
