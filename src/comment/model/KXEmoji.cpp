#include "comment/model/KXEmoji.h"

#include "core/KXCommons.h"
#include "ui/controls/ImageNamed.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cmath>
#include <iterator>

namespace {

// Faces: code n is the picture "emoji<n>.png".
const std::array<const char *, 33> kFaceCodes = {
    "[尴尬]", "[可爱]", "[生气]", "[害羞]", "[忧郁]", "[坏笑]",   "[哭]",   "[汗]",   "[难过]", "[惊讶]", "[高兴]",
    "[招呼]", "[心动]", "[装酷]", "[飞吻]", "[惊恐]", "[大笑]",   "[无语]", "[存钱]", "[恶魔]", "[书呆子]", "[喷嚏]",
    "[海盗]", "[嘲笑]", "[生病]", "[微笑]", "[调皮]", "[踩]",     "[顶]",   "[撇嘴]", "[愤怒]", "[眨眼]", "[开心]",
};
// Pictures: code n is "emojiPic/sp/Expression<n>.png".
const std::array<const char *, 16> kPictureCodes = {
    "[大笑2]", "[呆萌2]", "[愤怒2]", "[惊吓2]", "[流泪2]", "[生气2]", "[微笑2]", "[猥琐2]",
    "[晕2]",   "[装酷2]", "[无语2]", "[鞭炮]",  "[红包]",  "[喜庆]",  "[新年]",  "[元宝]",
};
struct Mark {
    const char *code;
    const char *picture;
};
const std::array<Mark, 3> kMarks = {{
    {"[动态-楼主]", "内容po.png"},
    {"[动态-顶]", "动态-顶.png"},
    {"[动态-精]", "动态-精.png"},
}};
struct SpecialSize {
    const char *code;
    double width;
    double height;
};
const std::array<SpecialSize, 4> kSpecialSizes = {{
    {"[可爱]", 600.0 / 19, 20},
    {"[动态-楼主]", 25, 15},
    {"[动态-顶]", 15, 15},
    {"[动态-精]", 15, 15},
}};


KXEmoji::CodeTable faceTable()
{
    KXEmoji::CodeTable table;
    for (size_t i = 0; i < kFaceCodes.size(); ++i)
        table.insert(QString::fromUtf8(kFaceCodes[i]), QStringLiteral("emoji%1.png").arg(i + 1));
    return table;
}

KXEmoji::CodeTable pictureTable()
{
    KXEmoji::CodeTable table;
    for (size_t i = 0; i < kPictureCodes.size(); ++i)
        table.insert(QString::fromUtf8(kPictureCodes[i]), QStringLiteral("emojiPic/sp/Expression%1.png").arg(i + 1));
    return table;
}

KXEmoji::SizeTable sizeTable()
{
    KXEmoji::SizeTable table;
    for (const SpecialSize &special : kSpecialSizes)
        table.insert(QString::fromUtf8(special.code), ui::Size(special.width, special.height));
    return table;
}

KXEmoji::CodeTable fullTable()
{
    KXEmoji::CodeTable table = faceTable();
    table.insert(pictureTable());
    for (const Mark &mark : kMarks)
        table.insert(QString::fromUtf8(mark.code), QString::fromUtf8(mark.picture));
    return table;
}

// The tag a rich-text cell meets as an image attachment named "emoji";
// sizes are whole points, truncated ("[可爱]" is 31 wide). The blank after
// it keeps the next word off the picture.
QString emojiHtmlTag(const QString &picture, const ui::Size &size)
{
    return QStringLiteral("<img name=\"emoji\" width=\"%1\" height=\"%2\" src=\"%3\"/> ")
        .arg(qint64(std::trunc(size.width)))
        .arg(qint64(std::trunc(size.height)))
        .arg(picture);
}

// A bracketed run: from a "[" to the first "]" after it, where a later "["
// before that "]" starts the run instead. Runs count whether or not they
// are codes.
struct EmojiBracketRun {
    qsizetype start;
    qsizetype length;
    qsizetype end() const { return start + length; }
};

QList<EmojiBracketRun> emojiBracketRuns(QStringView text)
{
    QList<EmojiBracketRun> runs;
    qsizetype pending = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'[') {
            pending = i;
        } else if (text[i] == u']' && pending >= 0) {
            runs.append({pending, i - pending + 1});
            pending = -1;
        }
    }
    return runs;
}

// The longest code, in UTF-16 units: a longer run cannot be one.
qsizetype longestEmojiCode(const KXEmoji::CodeTable &table)
{
    qsizetype longest = 0;
    for (auto it = table.keyBegin(); it != table.keyEnd(); ++it)
        longest = qMax(longest, it->size());
    return longest;
}

} // namespace

KXEmoji &KXEmoji::shareInstache()
{
    static KXEmoji *shared = new KXEmoji;
    return *shared;
}

const KXEmoji::PictureCache &KXEmoji::getEmoji()
{
    return shareInstache().m_emojiPic;
}

const KXEmoji::CodeTable &KXEmoji::emojiDic()
{
    return shareInstache().m_emojiDicType0;
}

const KXEmoji::SizeTable &KXEmoji::specEmojiDic()
{
    return shareInstache().m_emojiDicSpec;
}

KXEmoji::CodeTable KXEmoji::emojiType1()
{
    return faceTable();
}

KXEmoji::CodeTable KXEmoji::emojiType2()
{
    return pictureTable();
}

KXEmoji::CodeTable KXEmoji::titleEmoji()
{
    // Posts carry the pinned and featured marks in their titles; the poster
    // mark, first of the marks, is only for comments.
    KXEmoji::CodeTable table;
    for (auto mark = std::next(kMarks.begin()); mark != kMarks.end(); ++mark)
        table.insert(QString::fromUtf8(mark->code), QString::fromUtf8(mark->picture));
    return table;
}

KXEmoji::CodeTable KXEmoji::replaceEmoji()
{
    return fullTable();
}

bool KXEmoji::checkEmoji(const QString &text)
{
    const CodeTable &table = emojiDic();
    const auto found = table.constFind(text);
    return found != table.constEnd() && !KXCommons::judgeNil(*found);
}

QString KXEmoji::replaceEmojiToHtml(const QString &text)
{
    if (KXCommons::judgeNil(text))
        return QStringLiteral("");
    const QList<EmojiBracketRun> runs = emojiBracketRuns(text);
    const qsizetype cut = runs.size() > MaxConvertedRuns ? runs[MaxConvertedRuns - 1].end() : text.size();

    // One pass over the text, codes looked up where a run closes: the same
    // result as replacing each code's bytes in turn, since a code is always
    // a whole run and no tag holds a bracket. Nothing here is bounded, so a
    // long text converts whole.
    const KXEmoji &emoji = shareInstache();
    QString converted;
    converted.reserve(text.size() + 16 * MaxConvertedRuns);
    qsizetype copied = 0;
    for (const EmojiBracketRun &run : runs) {
        if (run.end() > cut)
            break;
        if (run.length > emoji.m_longestCode)
            continue;
        const auto tag = emoji.m_htmlTags.constFind(text.mid(run.start, run.length));
        if (tag == emoji.m_htmlTags.constEnd())
            continue;
        converted.append(QStringView(text).mid(copied, run.start - copied));
        converted.append(*tag);
        copied = run.end();
    }
    converted.append(QStringView(text).mid(copied));
    return converted;
}

QString KXEmoji::replaceEmojiToSpace(const QString &text)
{
    const CodeTable &table = emojiDic();
    QString kept;
    qsizetype copied = 0;
    int codes = 0;
    for (const EmojiBracketRun &run : emojiBracketRuns(text)) {
        if (!table.contains(text.mid(run.start, run.length)) || ++codes <= MaxConvertedRuns)
            continue;
        kept.append(QStringView(text).mid(copied, run.start - copied));
        copied = run.end();
    }
    if (copied == 0)
        return text;
    kept.append(QStringView(text).mid(copied));
    return kept;
}

QString KXEmoji::checkDataWithEmoji(const QString &text)
{
    const QStringList pieces = text.split(u'[');
    if (pieces.size() < 2)
        return text;
    // Every piece between brackets that makes a code removes that code
    // everywhere, in piece order; a removal can join the text around it into
    // a new code, which a later piece of the same code removes in turn. A
    // code whose last search found nothing finds nothing again until the
    // text changes, so it is not searched meanwhile.
    const qsizetype longest = shareInstache().m_longestCode;
    QString result = text;
    int version = 0;
    QHash<QString, int> absentAtVersion;
    for (const QString &piece : pieces) {
        for (QStringView part : QStringView(piece).split(u']')) {
            if (part.size() + 2 > longest)
                continue;
            QString code;
            code.reserve(part.size() + 2);
            code.append(u'[').append(part).append(u']');
            if (!checkEmoji(code))
                continue;
            const auto absent = absentAtVersion.constFind(code);
            if (absent != absentAtVersion.constEnd() && *absent == version)
                continue;
            const qsizetype before = result.size();
            result.remove(code);
            if (result.size() != before)
                ++version;
            else
                absentAtVersion.insert(code, version);
        }
    }
    return result;
}

KXEmoji::KXEmoji()
    : m_emojiDicType0(fullTable())
    , m_emojiDicSpec(sizeTable())
    , m_longestCode(longestEmojiCode(m_emojiDicType0))
{
    for (auto it = m_emojiDicType0.constBegin(); it != m_emojiDicType0.constEnd(); ++it)
        m_htmlTags.insert(it.key(), emojiHtmlTag(it.value(), m_emojiDicSpec.value(it.key(), ui::Size(DefaultSide, DefaultSide))));
    for (const QString &picture : std::as_const(m_emojiDicType0)) {
        const ui::Image image = ui::imageNamed(picture);
        if (!image.isNull())
            m_emojiPic.insert(picture, image);
    }
}
