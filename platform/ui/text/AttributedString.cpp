#include "ui/text/AttributedString.h"

#include <algorithm>

namespace ui {

namespace {

constexpr char16_t kObjectReplacement = 0xFFFC;

void shift(std::vector<AttributedString::Run> &runs, int by)
{
    for (auto &run : runs)
        run.range.location += by;
}

} // namespace

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes) : m_string(text)
{
    if (!text.isEmpty())
        m_runs.push_back({{0, length()}, attributes});
}

AttributedString AttributedString::fromAttachment(std::shared_ptr<TextAttachment> attachment,
                                                  const TextAttributes &attributes)
{
    TextAttributes withAttachment = attributes;
    withAttachment.attachment = std::move(attachment);
    return AttributedString(QString(QChar(kObjectReplacement)), withAttachment);
}

AttributedString AttributedString::withRange(const QString &text, const TextAttributes &attributes, TextRange range,
                                             const TextAttributes &rangeAttributes)
{
    AttributedString out;
    out.m_string = text;
    const TextRange r = range.clampedTo(out.length());
    out.m_runs.reserve(3);
    out.appendRun({0, r.location}, attributes);
    out.appendRun(r, rangeAttributes);
    out.appendRun({r.end(), out.length() - r.end()}, attributes);
    return out;
}

TextAttributes AttributedString::attributesAt(int index, TextRange *effectiveRange) const
{
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                               [](int i, const Run &run) { return i < run.range.location; });
    if (index < 0 || index >= length() || it == m_runs.begin()) {
        if (effectiveRange)
            *effectiveRange = {std::clamp(index, 0, length()), 0};
        return {};
    }
    --it;
    if (effectiveRange)
        *effectiveRange = it->range;
    return it->attributes;
}

void AttributedString::forEachRun(TextRange range,
                                  const std::function<void(const TextAttributes &, TextRange)> &f) const
{
    const TextRange r = range.clampedTo(length());
    for (const Run &run : m_runs) {
        const int start = std::max(run.range.location, r.location);
        const int stop = std::min(run.range.end(), r.end());
        if (start < stop)
            f(run.attributes, {start, stop - start});
        if (run.range.location >= r.end())
            break;
    }
}

// The runs inside `range`, cut to it and counted from its start.
// Every layout takes the runs of its paragraphs, so this is the one walk
// over the runs that goes to the first one inside at once and allocates once.
std::vector<AttributedString::Run> AttributedString::slice(TextRange range) const
{
    std::vector<Run> out;
    const TextRange r = range.clampedTo(length());
    if (r.isEmpty())
        return out;
    const auto startsAfter = [](int i, const Run &run) { return i < run.range.location; };
    auto first = std::upper_bound(m_runs.begin(), m_runs.end(), r.location, startsAfter);
    if (first != m_runs.begin())
        --first;
    const auto last = std::upper_bound(first, m_runs.end(), r.end() - 1, startsAfter);
    out.reserve(size_t(last - first));
    for (auto run = first; run != last; ++run) {
        const int start = std::max(run->range.location, r.location);
        const int stop = std::min(run->range.end(), r.end());
        if (start < stop)
            out.push_back({{start - r.location, stop - start}, run->attributes});
    }
    return out;
}

AttributedString AttributedString::substring(TextRange range) const
{
    const TextRange r = range.clampedTo(length());
    if (r.location == 0 && r.length == length())
        return *this;
    AttributedString out;
    out.m_string = m_string.mid(r.location, r.length);
    out.m_runs = slice(r);
    return out;
}

void AttributedString::rebuild(std::vector<Run> before, std::vector<Run> middle, std::vector<Run> after)
{
    m_runs = std::move(before);
    m_runs.insert(m_runs.end(), middle.begin(), middle.end());
    m_runs.insert(m_runs.end(), after.begin(), after.end());
    normalize();
}

void AttributedString::normalize()
{
    std::vector<Run> joined;
    joined.reserve(m_runs.size());
    for (Run &run : m_runs) {
        if (run.range.length <= 0)
            continue;
        if (!joined.empty() && joined.back().attributes == run.attributes
            && joined.back().range.end() == run.range.location)
            joined.back().range.length += run.range.length;
        else
            joined.push_back(std::move(run));
    }
    m_runs = std::move(joined);
}

// At the end nothing before moves: only the last run may join the first
// new one, so a text built piece by piece costs linear time, not quadratic.
void AttributedString::append(const AttributedString &other)
{
    const int at = length();
    m_string += other.m_string;
    for (const Run &run : other.m_runs) {
        if (run.range.length <= 0)
            continue;
        const TextRange range(run.range.location + at, run.range.length);
        if (!m_runs.empty() && m_runs.back().range.end() == range.location && m_runs.back().attributes == run.attributes)
            m_runs.back().range.length += range.length;
        else
            m_runs.push_back({range, run.attributes});
    }
}

// A whole text is taken as it is (its characters shared, not copied); a
// view's characters are copied straight in, without a text made for them.
void AttributedString::append(const QString &text, const TextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    const TextRange range(length(), int(text.size()));
    m_string += text;
    appendRun(range, attributes);
}

void AttributedString::append(QStringView text, const TextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    const TextRange range(length(), int(text.size()));
    m_string += text;
    appendRun(range, attributes);
}

void AttributedString::appendRun(TextRange range, const TextAttributes &attributes)
{
    if (range.isEmpty())
        return;
    if (!m_runs.empty() && m_runs.back().range.end() == range.location && m_runs.back().attributes == attributes)
        m_runs.back().range.length += range.length;
    else
        m_runs.push_back({range, attributes});
}

void AttributedString::insert(int index, const AttributedString &other)
{
    replaceCharacters({index, 0}, other);
}

void AttributedString::replaceCharacters(TextRange range, const QString &text)
{
    const TextRange r = range.clampedTo(length());
    TextAttributes inherited;
    if (r.length > 0)
        inherited = attributesAt(r.location);
    else if (r.location > 0)
        inherited = attributesAt(r.location - 1);
    else
        inherited = attributesAt(0);
    replaceCharacters(r, AttributedString(text, inherited));
}

void AttributedString::replaceCharacters(TextRange range, const AttributedString &text)
{
    const TextRange r = range.clampedTo(length());
    std::vector<Run> before = slice({0, r.location});
    std::vector<Run> after = slice({r.end(), length() - r.end()});
    std::vector<Run> middle = text.m_runs;
    m_string.replace(r.location, r.length, text.m_string);
    shift(middle, r.location);
    shift(after, r.location + text.length());
    rebuild(std::move(before), std::move(middle), std::move(after));
}

void AttributedString::deleteCharacters(TextRange range)
{
    replaceCharacters(range, AttributedString());
}

void AttributedString::setAttributes(const TextAttributes &attributes, TextRange range)
{
    const TextRange r = range.clampedTo(length());
    if (r.isEmpty())
        return;
    std::vector<Run> after = slice({r.end(), length() - r.end()});
    shift(after, r.end());
    rebuild(slice({0, r.location}), {{r, attributes}}, std::move(after));
}

void AttributedString::modifyAttributes(TextRange range, const std::function<void(TextAttributes &)> &change)
{
    const TextRange r = range.clampedTo(length());
    if (r.isEmpty())
        return;
    if (r.end() == length()) {
        modifyTail(r.location, change);
        return;
    }
    std::vector<Run> middle = slice(r);
    for (Run &run : middle)
        change(run.attributes);
    shift(middle, r.location);
    std::vector<Run> after = slice({r.end(), length() - r.end()});
    shift(after, r.end());
    rebuild(slice({0, r.location}), std::move(middle), std::move(after));
}

// A text built paragraph by paragraph changes its last one: the runs before
// stay where they are (one is split at `from`), only those after change, and
// only the run before them may join the first.
void AttributedString::modifyTail(int from, const std::function<void(TextAttributes &)> &change)
{
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), from,
                               [](int i, const Run &run) { return i < run.range.location; });
    size_t first = size_t(it - m_runs.begin()) - 1; // the run holding `from`
    if (m_runs[first].range.location < from) {
        Run tail = m_runs[first];
        tail.range = {from, m_runs[first].range.end() - from};
        m_runs[first].range.length = from - m_runs[first].range.location;
        m_runs.insert(m_runs.begin() + qsizetype(first) + 1, std::move(tail));
        ++first;
    }
    for (size_t i = first; i < m_runs.size(); ++i)
        change(m_runs[i].attributes);
    size_t kept = first > 0 ? first - 1 : 0;
    for (size_t i = kept + 1; i < m_runs.size(); ++i) {
        if (m_runs[kept].attributes == m_runs[i].attributes)
            m_runs[kept].range.length += m_runs[i].range.length;
        else if (++kept != i)
            m_runs[kept] = std::move(m_runs[i]);
    }
    m_runs.resize(kept + 1);
}

void AttributedString::addAttributes(const TextAttributes &attributes, TextRange range)
{
    modifyAttributes(range, [&](TextAttributes &a) { a.merge(attributes); });
}

void AttributedString::removeAttribute(TextAttribute key, TextRange range)
{
    modifyAttributes(range, [&](TextAttributes &a) { a.remove(key); });
}

} // namespace ui
