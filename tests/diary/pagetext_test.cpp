#include "diary/pagetext.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
        {"undeclared UTF-8 stays Shift-JIS, as ever", body, false},
        {"declared only after the body tag", body + "<meta charset=\"utf-8\">", false},
        {"other charset", "<meta charset=\"Shift_JIS\">" + body, false},
        {"declared but not UTF-8 bytes",
         "<meta charset=\"utf-8\"><body>" + textfile::encode(text) + "</body>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString read = PageText(c.bytes);
        if (c.utf8) {
            EXPECT_TRUE(read.contains(text));
            EXPECT_FALSE(read.startsWith(QChar(0xFEFF)));
        } else {
            EXPECT_EQ(read, textfile::decode(c.bytes));
        }
    }
    // Our own pages are Shift-JIS, whatever their text.
    EXPECT_EQ(
        PageText(textfile::encode(u"<META content=\"text/html; charset=Shift_JIS\">"_s + text)),
        u"<META content=\"text/html; charset=Shift_JIS\">"_s + text);
}

TEST(PageText, LinesEndAsTheFileEndsThem) {
    // Our own pages end lines with CR LF and keep a lone LF inside a line; a file without
    // any CR ends them at LF.
    EXPECT_EQ(PageLines("a\r\nb\nc\r\n"), (QStringList{u"a"_s, u"b\nc"_s}));
    EXPECT_EQ(PageLines("a\nb\n"), (QStringList{u"a"_s, u"b"_s}));
}
