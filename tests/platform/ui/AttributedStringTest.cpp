/*
 * Checks how an attributed string splits, joins and cuts its attribute runs while its text is
 * edited, sliced and appended to. In the table tests a case builds a string, describe() flattens
 * its runs into one line of text, and that line is compared with the expected one, so a wrong
 * bound, a missed join and a wrong attribute show up alike. The substring test has no written
 * answers: it holds each slice against the characters and attributes of the whole. The append and
 * one-range tests also build the same text by a second route and require equal strings.
 */
#include "TextTestSupport.h"

#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/TextAttachment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

// describe() compares a colour with kRunRed and prints "blue" for whatever differs, so a third
// colour used in these tests would pass for blue.
const QColor kRunRed(255, 0, 0), kRunBlue(0, 0, 255);

// Runs written as "range:attributes" so a whole structure compares in one
// assertion: "0+2:red 2+3:bold,red".
std::string describe(const AttributedString &s)
{
    // Stays empty for a string without runs, which is how the cases tell "no runs" from one run
    // without attributes ("0+4:-").
    std::string out;
    for (const auto &run : s.runs()) {
        // Attribute names are added in a fixed order (font, colour, link, underline), so
        // "bold,red" is expected whichever of the two was applied first.
        std::string attrs;
        auto add = [&](const std::string &part) { attrs += (attrs.empty() ? "" : ",") + part; };
        if (run.attributes.font)
            add(run.attributes.font->bold() ? "bold" : "font");
        // The optional is tested before it is dereferenced: a run without a colour adds no name
        // here.
        if (run.attributes.foregroundColor)
            add(*run.attributes.foregroundColor == kRunRed ? "red" : "blue");
        if (run.attributes.link)
            add("link");
        if (run.attributes.underline)
            add("underline");
        // The number after the plus is the run's length, not its end: "2+3" covers characters 2, 3
        // and 4.
        out += (out.empty() ? "" : " ") + std::to_string(run.range.location) + "+" + std::to_string(run.range.length)
               + ":" + (attrs.empty() ? "-" : attrs);
    }
    return out;
}

// The string comes from a function, so each case builds its own when the loop reaches it. The
// lambdas capture the test's attribute sets by reference, which holds because the table lives in
// the same scope as they do.
struct MutationCase {
    const char *desc;
    std::function<AttributedString()> build;
    QString text;
    std::string runs;
};

} // namespace

TEST(AttributedStringTest, MutationsKeepRunsExactAndJoined)
{
    const TextAttributes red{.foregroundColor = kRunRed};
    // Carries a font and no colour. Adding it to red text therefore gives "bold,red", while
    // setting it drops the red and gives "bold"; several cases rest on that difference.
    const TextAttributes bold{.font = Font::boldSystemFont(14)};
    const MutationCase cases[] = {
        {"plain text is one run", [] { return AttributedString("abcdef"); }, "abcdef", "0+6:-"},
        {"adding in the middle splits into three",
         [&] {
             AttributedString s("abcdef", red);
             // Ranges are location and length: {2, 2} covers "cd", leaving red pieces of two
             // characters on each side.
             s.addAttributes(bold, {2, 2});
             return s;
         },
         "abcdef", "0+2:red 2+2:bold,red 4+2:red"},
        {"setting replaces every attribute of the range",
         [&] {
             AttributedString s("abcdef", red);
             // Covers "bcde". The middle run prints "bold" without "red" because setting discards
             // what the range had, where adding would have merged the two.
             s.setAttributes(bold, {1, 4});
             return s;
         },
         "abcdef", "0+1:red 1+4:bold 5+1:red"},
        {"appending equal attributes joins the runs",
         [&] {
             AttributedString s("abc", red);
             // Text appended with equal attributes must lengthen the last run; a second red run
             // 3+3 would look the same on screen but break comparison by runs.
             s.append("def", red);
             return s;
         },
         "abcdef", "0+6:red"},
        {"appending other attributes adds a run",
         [&] {
             AttributedString s("abc", red);
             s.append("de", bold);
             return s;
         },
         "abcde", "0+3:red 3+2:bold"},
        {"replacing takes the first replaced character's attributes",
         [&] {
             AttributedString s("ab", red);
             s.append("cd", bold);
             // The range covers "b" (red) and "c" (bold). The new text takes its attributes from
             // "b", so red grows to "aXYZ", four characters, and the bold run shrinks to "d" at 4.
             s.replaceCharacters({1, 2}, QStringLiteral("XYZ"));
             return s;
         },
         "aXYZd", "0+4:red 4+1:bold"},
        {"inserting by an empty range takes the preceding character's attributes",
         [&] {
             AttributedString s("ab", red);
             s.append("cd", bold);
             // Position 2 is the seam between red and bold. With nothing replaced, the text
             // follows "b" before it rather than "c" after it, so the red run grows from two to
             // four and the bold one moves to 4.
             s.replaceCharacters({2, 0}, QStringLiteral("--"));
             return s;
         },
         "ab--cd", "0+4:red 4+2:bold"},
        {"inserting at the start takes the first character's attributes",
         [&] {
             AttributedString s("ab", bold);
             // No character precedes position 0, so the first one stands in for it, and the result
             // is still a single run.
             s.replaceCharacters({0, 0}, QStringLiteral(">"));
             return s;
         },
         ">ab", "0+3:bold"},
        {"inserting an attributed text keeps its own runs",
         [&] {
             AttributedString s("abcd", red);
             // The insertion point lies inside the one red run, which must split around the new
             // text; the second half then starts at 4, moved on by the two inserted characters.
             s.insert(2, AttributedString("XY", bold));
             return s;
         },
         "abXYcd", "0+2:red 2+2:bold 4+2:red"},
        {"deleting the run between two equal ones joins them",
         [&] {
             AttributedString s("ab", red);
             s.append("XY", bold);
             s.append("cd", red);
             // Once "XY" is gone the two red runs touch, so the join has to be checked at the cut
             // as well as at edits that add text.
             s.deleteCharacters({2, 2});
             return s;
         },
         "abcd", "0+4:red"},
        {"removing an attribute leaves the others",
         [&] {
             AttributedString s("abcd", red);
             s.addAttributes(bold, {0, 4});
             // The first half keeps its font alone. The second half, outside the range, keeps both
             // attributes, so the single run of four splits at 2.
             s.removeAttribute(TextAttribute::ForegroundColor, {0, 2});
             return s;
         },
         "abcd", "0+2:bold 2+2:bold,red"},
        {"a range past the end stops at the end",
         [&] {
             AttributedString s("abcd");
             // The length is cut to what is left after position 2: 100 becomes 2.
             s.addAttributes(red, {2, 100});
             return s;
         },
         "abcd", "0+2:- 2+2:red"},
        {"changing the last runs from inside one splits it and leaves the earlier ones",
         [&] {
             AttributedString s("ab", bold);
             s.append("cdef", red);
             s.append("gh", bold);
             // The range starts in the middle of the red run 2+4 and reaches the end. "ef" splits
             // off and gains bold; "gh" was bold already and stays a run of its own, since it has
             // no colour to match "ef".
             s.addAttributes(bold, {4, 4});
             return s;
         },
         "abcdefgh", "0+2:bold 2+2:red 4+2:bold,red 6+2:bold"},
        {"a changed tail joins the equal run before it and joins within itself",
         [&] {
             AttributedString s("ab", red);
             s.append("cd");
             s.append("ef", red);
             // The middle run "cd" turns red between two red runs, so joins are due on both sides
             // of it: with "ab" before the range and with "ef" inside it.
             s.addAttributes(red, {2, 4});
             return s;
         },
         "abcdef", "0+6:red"},
        {"a changed tail that becomes unlike its neighbours keeps its bounds",
         [&] {
             AttributedString s("abcd", red);
             s.append("ef", bold);
             // The range covers "def". "d" loses its only attribute and becomes a run without any;
             // "ef" never had a colour, so it stays bold with its bounds at 4+2.
             s.removeAttribute(TextAttribute::ForegroundColor, {3, 3});
             return s;
         },
         "abcdef", "0+3:red 3+1:- 4+2:bold"},
        {"a range starting past the end changes nothing",
         [&] {
             AttributedString s("abcd");
             // Start 9 lies beyond the length of 4, so nothing is left of the range and no run may
             // be added or split.
             s.addAttributes(red, {9, 2});
             return s;
         },
         "abcd", "0+4:-"},
        {"deleting everything leaves no runs",
         [&] {
             AttributedString s("abcd", red);
             // An empty text has an empty list of runs, not one run of length 0.
             s.deleteCharacters({0, 4});
             return s;
         },
         "", ""},
        {"a substring keeps its runs counted from its start",
         [&] {
             AttributedString s("ab", red);
             s.append("cdef", bold);
             // Takes "bcd". Bounds are moved back by the start of the slice: "b" from 1 to 0, and
             // the bold run, cut to "cd", from 2 to 1.
             return s.substring({1, 3});
         },
         "bcd", "0+1:red 1+2:bold"},
        {"an emoji outside the basic plane counts two units",
         [&] {
             AttributedString s(QStringLiteral("a\U0001F600b"));
             // The emoji is a surrogate pair in UTF-16, taking positions 1 and 2, so {1, 2} covers
             // exactly the emoji and "b" stands at 3.
             s.addAttributes(red, {1, 2});
             return s;
         },
         QStringLiteral("a\U0001F600b"), "0+1:- 1+2:red 3+1:-"},
    };
    for (const auto &c : cases) {
        // Built once, so the text and the runs are checked on the same string.
        const AttributedString s = c.build();
        EXPECT_EQ(s.string(), c.text) << c.desc;
        EXPECT_EQ(describe(s), c.runs) << c.desc;
    }
}

// Every stretch of a text, in range or reaching past either end, against
// what each of its characters says in the whole text: the same characters,
// each with the attributes it had there, runs joined and covering the
// stretch, as every layout of a paragraph takes it.
TEST(AttributedStringTest, SubstringsKeepWhatEachCharacterHad)
{
    const TextAttributes red{.foregroundColor = kRunRed}, blue{.foregroundColor = kRunBlue};
    // Has the same colour as blue and differs by the link alone, so "c" and "de" in the text below
    // must stay separate runs.
    const TextAttributes link{.foregroundColor = kRunBlue, .link = QStringLiteral("kx://topic/7")};
    AttributedString one("abcdef", red);
    AttributedString many("ab", red);
    many.append("c", blue);
    many.append("de", link);
    // Two attachments follow each other in the same colour, each with a TextAttachment object of
    // its own, so slices also start, end and cut between attachments.
    many.append(AttributedString::fromAttachment(std::make_shared<TextAttachment>(), blue));
    many.append(AttributedString::fromAttachment(std::make_shared<TextAttachment>(), blue));
    // The emoji adds two units, so some of the slices end or begin between its halves; the
    // comparison goes by units and expects them to be cut there.
    many.append(QStringLiteral("f\U0001F600"), red);
    const struct {
        const char *desc;
        AttributedString text;
    } cases[] = {{"no text", AttributedString()}, {"one run", one}, {"runs of every kind", many}};
    for (const auto &c : cases) {
        const int n = c.text.length();
        // Starts run from two before the text to two past its end, so some slices miss the text
        // entirely.
        for (int from = -2; from <= n + 2; ++from) {
            // Lengths start at -1 to include a negative one and run until the slice ends three
            // past the text. For the empty text this still leaves a set of slices, each of which
            // must come out empty.
            for (int length = -1; from + length <= n + 3; ++length) {
                const AttributedString sub = c.text.substring({from, length});
                // The part of the text the slice should hold. A slice starting at -2 with length 4
                // over six characters keeps positions 0 and 1; the characters and attributes below
                // are looked up from this range.
                const TextRange r = TextRange(from, length).clampedTo(n);
                const std::string where = std::string(c.desc) + " " + std::to_string(from) + "+" + std::to_string(length);
                ASSERT_EQ(sub.string(), c.text.string().mid(r.location, r.length)) << where;
                // Position i of the slice is position r.location + i of the whole. ASSERT rather
                // than EXPECT ends the test at the first difference, instead of repeating one
                // fault over hundreds of slices.
                for (int i = 0; i < sub.length(); ++i)
                    ASSERT_EQ(sub.attributesAt(i), c.text.attributesAt(r.location + i)) << where << " at " << i;
                // The end of the runs seen so far. Each run must start exactly there, which rules
                // out gaps, overlaps and bounds still counted from the whole text.
                int covered = 0;
                for (size_t k = 0; k < sub.runs().size(); ++k) {
                    ASSERT_EQ(sub.runs()[k].range.location, covered) << where;
                    ASSERT_GT(sub.runs()[k].range.length, 0) << where;
                    // Neighbours with equal attributes should have been one run, so the slice has
                    // to be as joined as the whole.
                    if (k > 0)
                        ASSERT_NE(sub.runs()[k].attributes, sub.runs()[k - 1].attributes) << where << " run " << k;
                    covered = sub.runs()[k].range.end();
                }
                // The runs reach the end of the slice. For an empty slice the loop must not run at
                // all, as the length check above refuses an empty run.
                ASSERT_EQ(covered, sub.length()) << where;
            }
        }
    }
}

TEST(AttributedStringTest, AttributesAtAnswerTheRunAndItsRange)
{
    AttributedString s("abc", {.foregroundColor = kRunRed});
    s.append("de", {.foregroundColor = kRunBlue, .link = QStringLiteral("kx://topic/7")});
    TextRange range;
    // Position 3 is the first character of the second run, so this also catches a lookup that
    // counts a run's end as part of it. The range handed back is that of the run, 3+2.
    const TextAttributes at = s.attributesAt(3, &range);
    EXPECT_EQ(range, TextRange(3, 2));
    EXPECT_EQ(at.link.value_or(QString()), QStringLiteral("kx://topic/7"));
    EXPECT_EQ(at.foregroundColor, kRunBlue);
    // The text has five characters, so 5 is the first position outside it and -1 the nearest
    // before it.
    EXPECT_TRUE(s.attributesAt(5).isEmpty()) << "past the end there are no attributes";
    EXPECT_TRUE(s.attributesAt(-1).isEmpty());
}

TEST(AttributedStringTest, EqualityComparesTextAndRuns)
{
    AttributedString a("abc", {.foregroundColor = kRunRed});
    AttributedString b("ab", {.foregroundColor = kRunRed});
    // Leaves b with one red run 0+3, built in two steps, where a got it in one.
    b.append("c", {.foregroundColor = kRunRed});
    EXPECT_EQ(a, b) << "joined runs make equal strings";
    // The text stays "abc" in both, so the inequality below can come from the runs alone.
    b.addAttributes({.underline = UnderlineStyle::Single}, {2, 1});
    EXPECT_NE(a, b);
}

// Appending builds what inserting the same text at the end builds: the last
// run joins the first new one when their attributes are equal, and nothing
// else moves.
TEST(AttributedStringTest, AppendingJoinsAtTheSeamAsAnInsertAtTheEndDoes)
{
    const TextAttributes red{.foregroundColor = kRunRed}, blue{.foregroundColor = kRunBlue};
    // Two runs, red 0+2 and blue 2+1. Added to red text the first joins and the second only moves:
    // "ab" plus "xyz" gives 0+4 and 4+1.
    AttributedString twoRuns("xy", red);
    twoRuns.append("z", blue);
    struct Case {
        const char *desc;
        AttributedString start;
        AttributedString added;
        std::string runs;
    };
    const Case cases[] = {
        {"equal attributes join", AttributedString("ab", red), AttributedString("c", red), "0+3:red"},
        {"other attributes stay apart", AttributedString("ab", red), AttributedString("c", blue), "0+2:red 2+1:blue"},
        {"only the first new run joins", AttributedString("ab", red), twoRuns, "0+4:red 4+1:blue"},
        {"onto nothing", AttributedString(), twoRuns, "0+2:red 2+1:blue"},
        {"nothing added", AttributedString("ab", red), AttributedString(), "0+2:red"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Both routes work on copies, so the untouched start is still there for the second route
        // and for the text comparison at the end.
        AttributedString appended = c.start;
        appended.append(c.added);
        AttributedString inserted = c.start;
        inserted.insert(inserted.length(), c.added);
        EXPECT_EQ(describe(appended), c.runs);
        EXPECT_EQ(appended, inserted);
        EXPECT_EQ(appended.string(), c.start.string() + c.added.string());
    }
    // The empty piece in the middle must neither leave a run of length 0 nor keep "bc" from
    // joining "a".
    AttributedString pieces;
    for (const QString &piece : {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("bc")})
        pieces.append(piece, red);
    pieces.append("d", blue);
    EXPECT_EQ(describe(pieces), "0+3:red 3+1:blue") << "text appended piece by piece";
    // Parts of one text appended as views: the same characters and runs.
    const QString source = QStringLiteral("abcd");
    AttributedString viewed;
    viewed.append(QStringView(source).mid(0, 1), red);
    // An empty view in another colour, placed between two red pieces: if it left any run behind,
    // "a" and "bc" could not join and the comparison with pieces would fail.
    viewed.append(QStringView(source).mid(1, 0), blue);
    viewed.append(QStringView(source).mid(1, 2), red);
    viewed.append(QStringView(source).mid(3), blue);
    EXPECT_EQ(viewed, pieces) << describe(viewed);
}

// A text with one range in its own attributes: the range is cut to the text,
// empty pieces leave no run and equal neighbours are one run, as setting
// the range's attributes on the whole text would give.
TEST(AttributedStringTest, ATextWithOneRangeHasTheRunsOfSettingThatRange)
{
    // Ten characters; the ranges in the table are chosen around that length. {8, 20} is cut to
    // 8+2, and {12, 3} has nothing left.
    const QString text = QStringLiteral("Penta kill");
    const TextAttributes red{.foregroundColor = kRunRed}, blue{.foregroundColor = kRunBlue};
    struct Case {
        const char *desc;
        TextRange range;
        TextAttributes rangeAttributes;
        std::string runs;
    };
    const Case cases[] = {
        {"inside", {2, 3}, blue, "0+2:red 2+3:blue 5+5:red"},
        {"at the start", {0, 5}, blue, "0+5:blue 5+5:red"},
        {"at the end", {6, 4}, blue, "0+6:red 6+4:blue"},
        {"past the end", {8, 20}, blue, "0+8:red 8+2:blue"},
        {"starting past the end", {12, 3}, blue, "0+10:red"},
        {"empty", {3, 0}, blue, "0+10:red"},
        {"the whole text", {0, 10}, blue, "0+10:blue"},
        {"in the same attributes", {2, 3}, red, "0+10:red"},
    };
    for (const Case &c : cases) {
        const AttributedString built = AttributedString::withRange(text, red, c.range, c.rangeAttributes);
        EXPECT_EQ(describe(built), c.runs) << c.desc;
        AttributedString set(text, red);
        // The second route: the whole text in the outer attributes first, then the range set over
        // it. Both must agree on the cut and on the joins.
        set.setAttributes(c.rangeAttributes, c.range);
        EXPECT_EQ(built, set) << c.desc;
        // Compares addresses, not characters: equal pointers show that building the string made no
        // copy of the QString's data.
        EXPECT_EQ(built.string().constData(), text.constData()) << c.desc << ": the characters are shared";
    }
    // The range asks for two characters of an empty text, and neither it nor the outer attributes
    // may leave a run.
    EXPECT_TRUE(AttributedString::withRange(QString(), red, {0, 2}, blue).runs().empty());
}
