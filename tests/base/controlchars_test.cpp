#include "base/controlchars.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// What a terminal is shown of page text, and what a Markdown copy keeps: every control
// character but tab and line feed, one table.
TEST(ControlCharacters, AreShownAsEscapesOrReplacedAndNothingElseChanges) {
    const struct {
        QString text, escaped, replaced;
    } rows[] = {
        {u"普通の文 ABC"_s, u"普通の文 ABC"_s, u"普通の文 ABC"_s},
        {u"\x1b[31m赤"_s, u"\\x1b[31m赤"_s, u"\uFFFD[31m赤"_s},
        {QString(QChar(0)) + u"a"_s, u"\\x00a"_s, u"\uFFFDa"_s},
        {u"\x1a\x07\x08\x7f"_s, u"\\x1a\\x07\\x08\\x7f"_s, u"\uFFFD\uFFFD\uFFFD\uFFFD"_s},
        {u"a\rb"_s, u"a\\x0db"_s, u"a\uFFFDb"_s},
        {u"\u0085\u009b\u009f\u00a0"_s, u"\\x85\\x9b\\x9f\u00a0"_s, u"\uFFFD\uFFFD\uFFFD\u00a0"_s},
        {u"tab\tand\nline"_s, u"tab\tand\nline"_s, u"tab\tand\nline"_s},
        {u"\\x1b as typed"_s, u"\\x1b as typed"_s, u"\\x1b as typed"_s},
        {u"😀\u3000"_s, u"😀\u3000"_s, u"😀\u3000"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.escaped.toStdString());
        EXPECT_EQ(WithoutControls(row.text, ControlsAs::Escapes), row.escaped);
        EXPECT_EQ(WithoutControls(row.text, ControlsAs::Replacements), row.replaced);
    }
}
