/*
 * Tests FoldForSearch, FoldWithMap and SearchWords. The folding applies NFKC and case folding,
 * turns katakana into hiragana, and merges the wave-dash, minus, double-bar and dash variants.
 * FoldWithMap also returns one offset into the original text for each folded unit, plus a closing
 * entry equal to the original length. SearchWords splits at half-width spaces, full-width spaces
 * and tabs, folds each word and keeps a repeated word once.
 */
#include "search/fold.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Folding happens after NFKC, so compatibility forms such as ①, ㈱ and ㌔ first expand and are then
// folded. Characters past the katakana range and ideographs stay as they are.
TEST(SearchFold, SpellingsAJapaneseWriterMeansAlike) {
    struct Case {
        const char* name;
        QString text, folded;
    };
    const Case cases[] = {
        {"full-width letters", u"ＡＢＣ"_s, u"abc"_s},
        {"upper case", u"ABC Piano"_s, u"abc piano"_s},
        {"full case folding, after NFKC", u"Straße ǅ"_s, u"strasse d\u017E"_s},
        {"half-width katakana with sound marks", u"ｶﾞｯｺｳ"_s, u"がっこう"_s},
        {"katakana", u"ガッコウ"_s, u"がっこう"_s},
        {"both ends of the katakana range, and past it", u"ァ ヴ ヵ ヶ ヷ ・"_s,
         u"ぁ ゔ ゕ ゖ ヷ ・"_s},
        {"every letter, in either width",
         u"ABCDEFGHIJKLMNOPQRSTUVWXYZ ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ @[`{"_s,
         u"abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz @[`{"_s},
        {"hiragana stays", u"がっこう"_s, u"がっこう"_s},
        {"katakana with a combining sound mark", u"カ\u3099ハ\u309A"_s, u"がぱ"_s},
        {"iteration marks", u"ヽヾ"_s, u"ゝゞ"_s},
        {"long vowel mark, either width", u"コーヒー ｺｰﾋｰ"_s, u"こーひー こーひー"_s},
        {"circled digit", u"①番線"_s, u"1番線"_s},
        {"parenthesised sign", u"㈱山田"_s, u"(株)山田"_s},
        {"signs only, each folding to more", u"㈱㈲㌔"_s, u"(株)(有)きろ"_s},
        {"nothing", QString(), QString()},
        {"squared sign", u"㌔"_s, u"きろ"_s},
        {"full-width space", u"a　b"_s, u"a b"_s},
        {"punctuation kept", u"C++ AT&T x<y &amp;"_s, u"c++ at&t x<y &amp;"_s},
        {"composed and decomposed alike", u"e\u0301 é"_s, u"é é"_s},
        {"ideographs stay", u"髙橋 高橋"_s, u"髙橋 高橋"_s},
        {"outside the basic plane", u"𠮷野家"_s, u"𠮷野家"_s},
        // What a Shift-JIS page reads as (～ － ∥ ―) and what an input method types (〜 − ‖ —).
        {"wave dash family", u"〜 ～ ~"_s, u"~ ~ ~"_s},
        {"minus family", u"− － -"_s, u"- - -"_s},
        {"double bar family", u"‖ ∥"_s, u"‖ ‖"_s},
        {"dash family", u"— ―"_s, u"― ―"_s},
    };
    // Every case is checked through both functions, so the folded text of FoldWithMap must match
    // FoldForSearch.
    for (const Case& c : cases) {
        EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.name;
        // The map leads each folded unit back into the text, in order.
        const FoldedText f = FoldWithMap(c.text);
        EXPECT_EQ(f.text, c.folded) << c.name;
        // One map entry per folded UTF-16 unit plus the closing one, never decreasing, so any
        // folded range maps back to a range of the original.
        ASSERT_EQ(f.map.size(), std::size_t(f.text.size()) + 1) << c.name;
        EXPECT_EQ(f.map.back(), c.text.size()) << c.name;
        for (std::size_t i = 1; i < f.map.size(); ++i)
            EXPECT_LE(f.map[i - 1], f.map[i]) << c.name;
    }
    // The half-width pair is one piece: both folded units lead to its start.
    const FoldedText f = FoldWithMap(u"xｶﾞy"_s);
    EXPECT_EQ(f.text, u"xがy"_s);
    // ｶﾞ covers original units 1 and 2, so が maps to 1, y maps to 3, and the closing entry is 4.
    // No folded unit starts at 2.
    EXPECT_EQ(f.map, (std::vector<int>{0, 1, 3, 4}));
}

// "学校" appears twice and "ＡＢＣ"/"abc" fold alike, so four pieces give two words. A query of spaces
// alone gives none.
TEST(SearchFold, QueryWordsSplitAtSpacesOfAnyWidth) {
    EXPECT_EQ(SearchWords(u"  学校　ＡＢＣ\tabc 学校 "_s), (QStringList{u"学校"_s, u"abc"_s}));
    EXPECT_TRUE(SearchWords(u" 　 "_s).isEmpty());
}
