/*
 * Checks how PageText chooses between UTF-8 and textfile's own decoding for page bytes, and how
 * PageLines splits them. UTF-8 is expected when the bytes are valid UTF-8 and hold text beyond
 * ASCII, whatever the page declares. Valid UTF-8 that could also be Shift-JIS stays with
 * textfile's decoding.
 */
#include "diary/pagetext.h"

#include "base/textfile.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The text mixes kanji, a circled number and a wave dash, so a wrong decoding would change it.
TEST(PageText, UnicodeOnlyWhereThePageSaysSoAndItsBytesAgree) {
    const QString text = u"<p>髙橋さん①～</p>"_s;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf8;
    };
    const QByteArray body = "<body>" + text.toUtf8() + "</body>";
    const Case cases[] = {
        {"meta charset", "<head><meta charset=\"utf-8\"></head>" + body, true},
        {"http-equiv, any case, spaced",
         "<HEAD><META http-equiv=\"Content-Type\" content=\"text/html; CharSet = UTF-8\">" + body,
         true},
        {"utf8 without hyphen", "<meta charset=utf8>" + body, true},
        {"byte order mark", "\xEF\xBB\xBF" + body, true},
        {"undeclared UTF-8", body, true},
        {"declared only after the body tag", body + "<meta charset=\"utf-8\">", true},
        {"UTF-8 under a Shift_JIS meta", "<meta charset=\"Shift_JIS\">" + body, true},
        {"ASCII only", "<meta charset=\"utf-8\"><body>a&amp;b</body>", false},
        {"neither UTF-8 nor Shift-JIS", "<body>\xE3\x81\x41\x80</body>", false},
        {"declared but not UTF-8 bytes",
         "<meta charset=\"utf-8\"><body>" + textfile::encode(text) + "</body>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString read = PageText(c.bytes);
        // A byte order mark is dropped, so the decoded text never starts with U+FEFF.
        if (c.utf8) {
            EXPECT_TRUE(read.contains(text));
            EXPECT_FALSE(read.startsWith(QChar(0xFEFF)));
        } else {
            // Every non-UTF-8 case must match textfile::decode of the same bytes exactly.
            EXPECT_EQ(read, textfile::decode(c.bytes));
        }
    }
    // Our own pages are Shift-JIS, whatever their text.
    EXPECT_EQ(
        PageText(textfile::encode(u"<META content=\"text/html; charset=Shift_JIS\">"_s + text)),
        u"<META content=\"text/html; charset=Shift_JIS\">"_s + text);
}

// A trailing line break adds no empty last line, but an empty line between two others is kept.
TEST(PageText, LinesEndAtCrLfLoneCrOrLoneLf) {
    EXPECT_EQ(PageLines("a\r\nb\nc\rd\r\n"), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(PageLines("a\nb\n"), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(PageLines("a\n\nb"), (QStringList{u"a"_s, QString(), u"b"_s}));
}

TEST(PageText, ShiftJisThatHappensToBeValidUtf8StaysShiftJis) {
    // Our own pages hold no charset but Shift_JIS. A few Shift-JIS texts are valid UTF-8 too;
    // read as UTF-8 they give rare scripts or no character beyond Latin, and stay Shift-JIS.
    for (const QString& text : {u"ﾂ｡"_s, u"ﾃｽ"_s, u"燿ア"_s}) {
        const QByteArray bytes = textfile::encode(u"<BODY>"_s + text + u"<BR>"_s);
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Confirms that the bytes really are valid UTF-8, so the check after it tests the choice
        // and not a failed decoding.
        utf8.decode(bytes);
        ASSERT_FALSE(utf8.hasError()) << text.toStdString();
        EXPECT_EQ(PageText(bytes), u"<BODY>"_s + text + u"<BR>"_s);
    }
    // Whole Japanese text in Shift-JIS is never valid UTF-8.
    const QByteArray sjis = textfile::encode(u"<BODY>今日は晴れ。ﾃｽﾄ①～<BR>"_s);
    EXPECT_EQ(PageText(sjis), u"<BODY>今日は晴れ。ﾃｽﾄ①～<BR>"_s);
}
