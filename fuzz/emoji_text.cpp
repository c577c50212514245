// Comment, post and chat texts with emoji codes, through the four
// conversions. The HTML conversion is checked against the plain reading of
// its rule (the first eight bracketed runs, then every code's UTF-8 bytes
// replaced by its tag in turn), removing codes after the eighth and removing
// every code against straightforward readings of theirs, and the
// conversions against each other: a text of up to eight runs keeps no code
// once converted, and what removal leaves is taken out of the text, never
// added to it.
//
// An input starting with the byte 0xff is read as UTF-16 units (lone
// surrogates included, which no UTF-8 text gives); any other as UTF-8.
#include "support/FuzzSupport.h"

#include "comment/model/KXEmoji.h"

#include <QList>

#include <cmath>

namespace {

struct EmojiFuzzRun {
    qsizetype start;
    qsizetype end; // just after the "]"
};

// From each "]" back to the nearest "[" after the previous run: the same
// runs as scanning forwards with one pending "[".
QList<EmojiFuzzRun> emojiFuzzRuns(const QString &text)
{
    QList<EmojiFuzzRun> runs;
    qsizetype from = 0;
    for (;;) {
        const qsizetype close = text.indexOf(u']', from);
        if (close < 0)
            return runs;
        const qsizetype open = QStringView(text).mid(from, close - from).lastIndexOf(u'[');
        if (open >= 0)
            runs.append({from + open, close + 1});
        from = close + 1;
    }
}

QString emojiFuzzReferenceHtml(const QString &text)
{
    const QList<EmojiFuzzRun> runs = emojiFuzzRuns(text);
    const qsizetype cut = runs.size() > 8 ? runs[7].end : text.size();
    QByteArray working = text.left(cut).toUtf8();
    const KXEmoji::CodeTable &table = KXEmoji::emojiDic();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const ui::Size size = KXEmoji::specEmojiDic().value(it.key(), ui::Size(20, 20));
        const QString tag = QStringLiteral("<img name=\"emoji\" width=\"%1\" height=\"%2\" src=\"%3\"/> ")
                                .arg(qint64(std::trunc(size.width)))
                                .arg(qint64(std::trunc(size.height)))
                                .arg(it.value());
        working.replace(it.key().toUtf8(), tag.toUtf8());
    }
    return QString::fromUtf8(working) + text.mid(cut);
}

QString emojiFuzzReferenceSpace(const QString &text)
{
    QString kept = text;
    qsizetype removed = 0;
    int codes = 0;
    for (const EmojiFuzzRun &run : emojiFuzzRuns(text)) {
        const qsizetype length = run.end - run.start;
        if (!KXEmoji::emojiDic().contains(text.mid(run.start, length)) || ++codes <= 8)
            continue;
        kept.remove(run.start - removed, length);
        removed += length;
    }
    return kept;
}

QString emojiFuzzReferenceWithoutCodes(const QString &text)
{
    const QStringList pieces = text.split(u'[');
    if (pieces.size() < 2)
        return text;
    QString result = text;
    for (const QString &piece : pieces) {
        for (const QString &part : piece.split(u']')) {
            const QString code = "[" + part + "]";
            if (KXEmoji::emojiDic().contains(code))
                result.remove(code);
        }
    }
    return result;
}

// Whether `part` is `whole` with some units left out.
bool emojiFuzzIsSubsequence(const QString &part, const QString &whole)
{
    qsizetype at = 0;
    for (const QChar unit : part) {
        while (at < whole.size() && whole[at] != unit)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

bool emojiFuzzHoldsCode(const QString &text)
{
    for (const QString &code : KXEmoji::emojiDic().keys()) {
        if (text.contains(code))
            return true;
    }
    return false;
}

QString emojiFuzzText(const QByteArray &bytes)
{
    if (bytes.isEmpty() || uchar(bytes[0]) != 0xff)
        return QString::fromUtf8(bytes);
    const QByteArray units = bytes.mid(1);
    QString text;
    for (qsizetype i = 0; i + 1 < units.size(); i += 2)
        text.append(QChar(char16_t(uchar(units[i]) | uchar(units[i + 1]) << 8)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = emojiFuzzText(fuzz::bytes(data, size));
    const QString html = KXEmoji::replaceEmojiToHtml(text);
    const QString spaced = KXEmoji::replaceEmojiToSpace(text);
    const QString withoutCodes = KXEmoji::checkDataWithEmoji(text);

    FUZZ_CHECK(KXEmoji::checkEmoji(text) == KXEmoji::emojiDic().contains(text), text);

    const QString blanksRemoved = QString(text).remove(u' ');
    const bool blank = blanksRemoved.isEmpty() || blanksRemoved == "null" || blanksRemoved == "(null)"
                       || blanksRemoved == "<null>";
    if (blank) {
        FUZZ_CHECK(html.isEmpty(), text);
    } else if (QString::fromUtf8(text.toUtf8()) == text) {
        FUZZ_CHECK(html == emojiFuzzReferenceHtml(text), text + "\n" + html);
    }
    const QList<EmojiFuzzRun> runs = emojiFuzzRuns(text);
    if (runs.size() > 8 && !blank)
        FUZZ_CHECK(html.endsWith(text.mid(runs[7].end)), text);
    if (runs.size() <= 8 && !blank)
        FUZZ_CHECK(!emojiFuzzHoldsCode(html), text + "\n" + html);

    FUZZ_CHECK(spaced == emojiFuzzReferenceSpace(text), text + "\n" + spaced);
    FUZZ_CHECK(withoutCodes == emojiFuzzReferenceWithoutCodes(text), text + "\n" + withoutCodes);
    FUZZ_CHECK(emojiFuzzIsSubsequence(spaced, text), text);
    FUZZ_CHECK(emojiFuzzIsSubsequence(withoutCodes, text), text);
    if (!text.contains(u'['))
        FUZZ_CHECK(spaced == text && withoutCodes == text, text);
    return 0;
}
