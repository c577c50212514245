#pragma once

#include <QString>

#include <vector>

// One topic tag found in a post's text: a title between two "#" marks.
// Indexes count UTF-16 code units.
class FeedRanggeModel {
public:
    FeedRanggeModel() = default;
    FeedRanggeModel(qsizetype startIndex, qsizetype endIndex) : m_startIndex(startIndex), m_endIndex(endIndex) {}

    // Where the opening "#" stands.
    qsizetype startIndex() const { return m_startIndex; }
    void setStartIndex(qsizetype index) { m_startIndex = index; }
    // The run's LENGTH, both marks included (the name is the record's own).
    qsizetype endIndex() const { return m_endIndex; }
    void setEndIndex(qsizetype length) { m_endIndex = length; }

    bool operator==(const FeedRanggeModel &o) const = default;

    // The runs of the text, in order: a "#" closes the open mark unless it
    // directly follows it ("##" opens again at the second), and a mark left
    // open at the end makes no run. Only U+0023 is a mark.
    static std::vector<FeedRanggeModel> runsInText(const QString &text);

private:
    qsizetype m_startIndex = 0;
    qsizetype m_endIndex = 0;
};
