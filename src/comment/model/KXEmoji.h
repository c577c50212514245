#pragma once

#include "ui/Geometry.h"
#include "ui/controls/Image.h"

#include <QHash>
#include <QString>

// The one place that knows the emoji codes ("[微笑]") that texts carry in
// place of pictures: the full code table from code to picture name, the
// codes shown at a size of their own, and every picture of the table loaded
// once into a shared cache that rich-text cells read by picture name.
class KXEmoji {
public:
    using CodeTable = QHash<QString, QString>; // code -> picture name
    using SizeTable = QHash<QString, ui::Size>; // code -> display size in points
    using PictureCache = QHash<QString, ui::Image>; // picture name -> picture

    // Built on first use (start-up, on the main thread), once per process;
    // only read after that.
    static KXEmoji &shareInstache();

    // The shared cache: an entry for every picture of the full table that
    // the bundle provides (a missing one has none). Start-up calls it once
    // so that the pictures are loaded before the first screen.
    static const PictureCache &getEmoji();
    // The shared full table: faces, pictures and the three post marks.
    static const CodeTable &emojiDic();
    static const SizeTable &specEmojiDic();

    // Copies of the face board's two key sets, of the post marks and of the
    // full table: a caller may change its copy freely.
    static CodeTable emojiType1();
    static CodeTable emojiType2();
    static CodeTable titleEmoji();
    static CodeTable replaceEmoji();

    // Whether the text is exactly one code of the full table.
    static bool checkEmoji(const QString &text);
    // The codes among the first 8 bracketed runs as inline image tags
    // (`<img name="emoji" width=.. height=.. src=picture/> `); the text
    // after the 8th run stays as it is. An empty or blank text gives "".
    static QString replaceEmojiToHtml(const QString &text);
    // The text with every code after the 8th removed.
    static QString replaceEmojiToSpace(const QString &text);
    // The text with the codes of the full table removed, other bracketed
    // text kept.
    static QString checkDataWithEmoji(const QString &text);

    // Builds the tables and loads the pictures from the current bundle.
    KXEmoji();

    const PictureCache &emojiPic() const { return m_emojiPic; }
    const CodeTable &emojiDicType0() const { return m_emojiDicType0; }
    const SizeTable &emojiDicSpec() const { return m_emojiDicSpec; }

    // Every code not in the size table shows at this size.
    static constexpr double DefaultSide = 20;

    // At most this many bracketed runs are converted or kept as codes.
    static constexpr int MaxConvertedRuns = 8;

private:
    PictureCache m_emojiPic;
    CodeTable m_emojiDicType0;
    SizeTable m_emojiDicSpec;
    qsizetype m_longestCode = 0;
    QHash<QString, QString> m_htmlTags; // code -> its image tag, made once
};
