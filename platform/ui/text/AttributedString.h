#pragma once

#include "ui/text/TextAttributes.h"
#include "ui/text/TextRange.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A text with attributes over runs of its characters. Every index and range
// counts UTF-16 code units (see TextRange). Runs cover the text without gaps,
// and neighbouring runs always differ (equal ones are joined), so runs() is
// the text's real structure.
//
// Ranges given to the mutators are cut to the text: a range reaching past
// the end stops at the end, and one starting past it changes nothing
// (insert/replace at a location past the end append).
class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run &o) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const TextAttributes &attributes = {});
    // The object replacement character carrying the attachment.
    static AttributedString fromAttachment(std::shared_ptr<TextAttachment> attachment,
                                           const TextAttributes &attributes = {});
    // The text in `attributes` but for `range` (cut to the text), which
    // takes `rangeAttributes`; the characters are shared, not copied.
    static AttributedString withRange(const QString &text, const TextAttributes &attributes, TextRange range,
                                      const TextAttributes &rangeAttributes);

    const QString &string() const { return m_string; }
    int length() const { return int(m_string.size()); }
    bool isEmpty() const { return m_string.isEmpty(); }
    TextRange fullRange() const { return {0, length()}; }

    // The attributes of the character at `index` (none outside the text);
    // `effectiveRange` receives the run they hold over.
    TextAttributes attributesAt(int index, TextRange *effectiveRange = nullptr) const;
    const std::vector<Run> &runs() const { return m_runs; }
    // Calls `f` for each run inside `range`, cut to it, in text order.
    void forEachRun(TextRange range, const std::function<void(const TextAttributes &, TextRange)> &f) const;
    AttributedString substring(TextRange range) const;

    // Room for this many runs, for a text built by appending piece by piece.
    void reserveRuns(size_t runs) { m_runs.reserve(runs); }
    // Room for this many characters and runs.
    void reserve(qsizetype characters, size_t runs)
    {
        m_string.reserve(characters);
        m_runs.reserve(runs);
    }

    void append(const AttributedString &other);
    void append(const QString &text, const TextAttributes &attributes = {});
    void append(QStringView text, const TextAttributes &attributes = {});
    void insert(int index, const AttributedString &other);
    // The new characters take the attributes of the first replaced one, or,
    // for an empty range, of the character before it (or after it, at 0).
    void replaceCharacters(TextRange range, const QString &text);
    void replaceCharacters(TextRange range, const AttributedString &text);
    void deleteCharacters(TextRange range);

    // Replaces every attribute over the range.
    void setAttributes(const TextAttributes &attributes, TextRange range);
    // Sets the attributes that `attributes` sets, keeping the others.
    void addAttributes(const TextAttributes &attributes, TextRange range);
    void removeAttribute(TextAttribute key, TextRange range);
    // Changes the attributes of every run inside the range (cut to it).
    void modifyAttributes(TextRange range, const std::function<void(TextAttributes &)> &change);

    bool operator==(const AttributedString &o) const = default;

private:
    std::vector<Run> slice(TextRange range) const;
    // The characters just added at the end take the attributes.
    void appendRun(TextRange range, const TextAttributes &attributes);
    void rebuild(std::vector<Run> before, std::vector<Run> middle, std::vector<Run> after);
    void modifyTail(int from, const std::function<void(TextAttributes &)> &change);
    void normalize();

    QString m_string;
    std::vector<Run> m_runs;
};

} // namespace ui
