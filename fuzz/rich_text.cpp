// Any bytes as the HTML of a comment or a floor, through the rich-text
// reader and a layout at a cell's width. Comment texts reach the markup
// unescaped, so the reader meets whatever users write. The reading must keep
// its promises: paragraphs in order, each ending in its line end; links and
// attachments inside the text, each attachment on an object character; and
// the layout answers inside the text and the width.
#include "support/FuzzSupport.h"

#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextLayout.h"

#include <cmath>

namespace {

constexpr double kRichTextFuzzWidth = 320;

bool richTextFuzzInside(ui::TextRange range, int length)
{
    return range.location >= 0 && range.length >= 0 && range.location + range.length <= length;
}

void richTextFuzzCheckReading(const ui::RichText &text)
{
    const int length = text.length();
    int paragraphEnd = 0;
    for (const auto &paragraph : text.paragraphs()) {
        FUZZ_CHECK(richTextFuzzInside(paragraph.range, length) && paragraph.range.length > 0,
                   QString("paragraph %1+%2 of %3").arg(paragraph.range.location).arg(paragraph.range.length).arg(length));
        FUZZ_CHECK(paragraph.range.location >= paragraphEnd, "paragraphs out of order or overlapping");
        paragraphEnd = paragraph.range.location + paragraph.range.length;
        FUZZ_CHECK(text.string().at(paragraphEnd - 1) == u'\n', "a paragraph without its line end");
        FUZZ_CHECK(paragraph.box < int(text.boxes().size()), "a paragraph in a box that is not there");
    }
    for (const auto &link : text.links())
        FUZZ_CHECK(richTextFuzzInside(link.range, length), "a link outside the text");
    for (const auto &attachment : text.attachments()) {
        FUZZ_CHECK(attachment.index >= 0 && attachment.index < length, "an attachment outside the text");
        FUZZ_CHECK(text.string().at(attachment.index) == QChar(0xFFFC), "an attachment off its object character");
        const ui::Size size = attachment.attachment->size();
        FUZZ_CHECK(std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0,
                   QString("attachment size %1 x %2").arg(size.width).arg(size.height));
    }
}

void richTextFuzzCheckLayout(const ui::RichText &text)
{
    const ui::RichTextLayout layout(text, kRichTextFuzzWidth);
    const ui::Size size = layout.size();
    FUZZ_CHECK(std::isfinite(size.height) && size.height >= 0, QString("height %1").arg(size.height));
    FUZZ_CHECK(size.width <= kRichTextFuzzWidth + 0.001, QString("width %1").arg(size.width));
    for (const auto &range : layout.paragraphRanges())
        FUZZ_CHECK(richTextFuzzInside(range, text.length()), "a laid-out paragraph outside the text");
    for (const auto &run : layout.linkRuns())
        FUZZ_CHECK(richTextFuzzInside(run.range, text.length()), "a link run outside the text");
    for (const ui::Point point : {ui::Point(0, 0), ui::Point(kRichTextFuzzWidth / 2, size.height / 2),
                                  ui::Point(kRichTextFuzzWidth + 10, size.height + 10)}) {
        const int index = layout.closestCharacterIndex(point);
        FUZZ_CHECK(index == ui::TextRange::NotFound || (index >= 0 && index <= text.length()),
                   QString("closest index %1 of %2").arg(index).arg(text.length()));
        if (index >= 0) {
            const ui::Rect caret = layout.caretRect(index);
            FUZZ_CHECK(std::isfinite(caret.origin.y) && std::isfinite(caret.size.height), "a caret out of place");
        }
    }
}

} // namespace

// Faces the markup names are looked up in Qt's font database, whose engines
// (Qt's and FreeType's memory) are dropped without being freed when the GUI
// application goes at exit, after tens of thousands of inputs have named
// many faces. The check at exit would report that teardown; libFuzzer's own
// check after each input that allocates more than it frees stays on, and
// catches what a reading itself leaks.
extern "C" const char *__lsan_default_options() { return "leak_check_at_exit=0"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startWithFonts(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ui::RichText text = ui::HtmlRichTextReader::read(fuzz::bytes(data, size));
    richTextFuzzCheckReading(text);
    richTextFuzzCheckLayout(text);
    return 0;
}
