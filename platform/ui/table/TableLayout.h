#pragma once

// Internal: where the rows and sections of a table lie along its scrolling
// axis. Rebuilt from the data source's counts and the delegate's heights at
// every reload or update (linear in the rows); every question after that
// (where is this row, which rows lie in this span) is a binary search, so a
// scroll step costs time in proportion to the rows it shows.

#include "ui/table/IndexPath.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class TableLayout {
public:
    struct Span {
        double start = 0;
        double length = 0;
        double end() const { return start + length; }
    };

    struct Source {
        int sections = 0;
        std::function<int(int section)> rows;
        std::function<double(const IndexPath &)> rowLength;
        std::function<double(int section)> headerLength;
        std::function<double(int section)> footerLength;
        double tableHeaderLength = 0;
        double tableFooterLength = 0;
    };

    void rebuild(const Source &source);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath &path) const;
    double contentLength() const { return m_contentLength; }
    double tableHeaderLength() const { return m_tableHeaderLength; }
    Span tableFooter() const { return {m_footerStart, m_tableFooterLength}; }

    Span section(int section) const;
    Span header(int section) const;
    Span footer(int section) const;
    Span row(const IndexPath &path) const;

    // The row covering `position`, if any (headers and footers are not rows).
    std::optional<IndexPath> rowAt(double position) const;
    // Rows that overlap [from, to), in order.
    std::vector<IndexPath> rowsIn(double from, double to) const;
    // Sections that overlap [from, to).
    std::vector<int> sectionsIn(double from, double to) const;

private:
    struct Section {
        double start = 0;
        double header = 0;
        double footer = 0;
        // Ends of the rows, measured from the end of the header.
        std::vector<double> rowEnds;
        double rowsLength() const { return rowEnds.empty() ? 0 : rowEnds.back(); }
        double end() const { return start + header + rowsLength() + footer; }
    };
    int sectionIndexAt(double position) const;

    std::vector<Section> m_sections;
    double m_tableHeaderLength = 0;
    double m_tableFooterLength = 0;
    double m_footerStart = 0;
    double m_contentLength = 0;
};

} // namespace ui
