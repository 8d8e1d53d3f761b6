#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Text as the search compares it: NFKC, then full Unicode case folding, then katakana as
// hiragana. So "ＡＢＣ" = "abc", "ｶﾞｯｺｳ" = "ガッコウ" = "がっこう", "①" = "1" and
// "㈱" = "(株)". Punctuation and symbols stay as they are.
QString FoldForSearch(QStringView text);

// The same, with where each folded UTF-16 unit came from: map[i] is the index in text of
// the first unit of the piece that gave folded unit i, and map has one more entry, text's
// size. A piece is what normalization treats as one (a letter with its combining marks, a
// half-width kana with its sound mark), so a match in the folded text covers whole pieces
// of the original.
struct FoldedText {
    QString text;
    std::vector<int> map;
};
FoldedText FoldWithMap(QStringView text);

// The words of a query, folded: split at spaces of any width and other white space, empty
// ones and repeats dropped, in the order typed.
QStringList SearchWords(QStringView query);
