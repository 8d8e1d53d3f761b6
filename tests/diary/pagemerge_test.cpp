/*
 * Checks MergeEntries and DiffBodies on pairs of DiaryEntry values. Each case sets this side, the
 * other side and a MergeTake mode, then the expected entry and the expected conflicts. With Both,
 * the other side's missing body lines are inserted near their neighbours and fields filled on one
 * side only are taken. Fields filled differently on the two sides keep this side's value and are
 * reported as conflicts.
 */
#include "diary/pagemerge.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Joins with CR LF, the line break the bodies are split on.
QString lines(std::initializer_list<QString> l) {
    return QStringList(l).join(u"\r\n"_s);
}

} // namespace

// Two versions of a day merged: either side as it is, or both, where the other's lines this
// one lacks are added in place and fields only one side fills in are taken.
TEST(PageMerge, TwoVersionsOfADayAsATable) {
    // Each entry is date, title, body, weather and photo, in that order. A photo of "False" counts
    // as no photo, as the photo cases show.
    struct Case {
        const char* what;
        DiaryEntry mine, theirs;
        MergeTake take;
        DiaryEntry expected;
        QList<FieldConflict> conflicts;
    };
    // One shared date, so no case depends on how dates are merged.
    const QString d = u"2026/12/14"_s;
    const Case cases[] = {
        {"this side as it is",
         {d, u"家"_s, lines({u"a"_s, u"b"_s}), u"晴れ"_s, {}},
         {d, u"旅"_s, lines({u"a"_s, u"c"_s}), u"雨"_s, u"p.jpg"_s},
         MergeTake::This,
         {d, u"家"_s, lines({u"a"_s, u"b"_s}), u"晴れ"_s, {}},
         {}},
        {"the other side as it is",
         {d, u"家"_s, lines({u"a"_s, u"b"_s}), u"晴れ"_s, {}},
         {d, u"旅"_s, lines({u"a"_s, u"c"_s}), u"雨"_s, u"p.jpg"_s},
         MergeTake::Other,
         {d, u"旅"_s, lines({u"a"_s, u"c"_s}), u"雨"_s, u"p.jpg"_s},
         {}},
        {"both: lines added in place, in order, this side's run first",
         {d, u"t"_s, lines({u"朝"_s, u"this 1"_s, u"昼"_s, u"夜"_s}), {}, {}},
         {d,
          u"t"_s,
          lines({u"朝"_s, u"other 1"_s, u"other 2"_s, u"昼"_s, u"夜"_s, u"other 3"_s}),
          {},
          {}},
         MergeTake::Both,
         {d,
          u"t"_s,
          lines({u"朝"_s, u"this 1"_s, u"other 1"_s, u"other 2"_s, u"昼"_s, u"夜"_s, u"other 3"_s}),
          {},
          {}},
         {}},
        {"both: the same line added on both sides stays once",
         {d, u"t"_s, lines({u"a"_s, u"same"_s, u"b"_s}), {}, {}},
         {d, u"t"_s, lines({u"a"_s, u"same"_s, u"b"_s, u"more"_s}), {}, {}},
         MergeTake::Both,
         {d, u"t"_s, lines({u"a"_s, u"same"_s, u"b"_s, u"more"_s}), {}, {}},
         {}},
        {"both: a line moved on the other side stays once, where this side has it",
         {d, u"t"_s, lines({u"moved"_s, u"a"_s, u"b"_s, u"c"_s}), {}, {}},
         {d, u"t"_s, lines({u"a"_s, u"b"_s, u"c"_s, u"moved"_s, u"new"_s}), {}, {}},
         MergeTake::Both,
         {d, u"t"_s, lines({u"moved"_s, u"a"_s, u"b"_s, u"c"_s, u"new"_s}), {}, {}},
         {}},
        {"both: a line deleted on one side is kept (nothing is lost)",
         {d, u"t"_s, lines({u"a"_s, u"c"_s}), {}, {}},
         {d, u"t"_s, lines({u"a"_s, u"b"_s, u"c"_s}), {}, {}},
         MergeTake::Both,
         {d, u"t"_s, lines({u"a"_s, u"b"_s, u"c"_s}), {}, {}},
         {}},
        {"both: title and weather that differ are the user's choice, this side's meanwhile",
         {d, u"家"_s, u"a"_s, u"晴れ"_s, {}},
         {d, u"旅"_s, u"a"_s, u"雨"_s, {}},
         MergeTake::Both,
         {d, u"家"_s, u"a"_s, u"晴れ"_s, {}},
         {{MergeField::Title, u"家"_s, u"旅"_s}, {MergeField::Weather, u"晴れ"_s, u"雨"_s}}},
        {"both: a photo on one side only is taken, a title and weather one side lacks too",
         {d, {}, u"a"_s, {}, u"False"_s},
         {d, u"旅"_s, u"a"_s, u"雨"_s, u"p.jpg"_s},
         MergeTake::Both,
         {d, u"旅"_s, u"a"_s, u"雨"_s, u"p.jpg"_s},
         {}},
        {"both: the photo this side has stays when the other has none",
         {d, {}, u"a"_s, {}, u"p.jpg"_s},
         {d, {}, u"a"_s, {}, u"False"_s},
         MergeTake::Both,
         {d, {}, u"a"_s, {}, u"p.jpg"_s},
         {}},
        {"both: two photos are the user's choice",
         {d, {}, u"a"_s, {}, u"p.jpg"_s},
         {d, {}, u"a"_s, {}, u"q.jpg"_s},
         MergeTake::Both,
         {d, {}, u"a"_s, {}, u"p.jpg"_s},
         {{MergeField::Photo, u"p.jpg"_s, u"q.jpg"_s}}},
        {"both: an empty side gives the other's body",
         {d, {}, {}, {}, {}},
         {d, {}, lines({u"a"_s, {}, u"b"_s}), {}, {}},
         MergeTake::Both,
         {d, {}, lines({u"a"_s, {}, u"b"_s}), {}, {}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The conflicts are checked with the entry, since an entry alone cannot show which
        // differing field was settled by default.
        const MergedEntry merged = MergeEntries(c.mine, c.theirs, c.take);
        EXPECT_EQ(merged.entry.date, c.expected.date);
        EXPECT_EQ(merged.entry.title, c.expected.title);
        // Compared as std::string, so a failing case prints both bodies as readable text.
        EXPECT_EQ(merged.entry.body.toStdString(), c.expected.body.toStdString());
        EXPECT_EQ(merged.entry.weather, c.expected.weather);
        EXPECT_EQ(merged.entry.photo, c.expected.photo);
        // The whole list is compared, so order counts. Title comes before Weather in the expected
        // lists.
        EXPECT_EQ(merged.conflicts, c.conflicts);
    }
}

// Lines marked for the side-by-side view: those the other side lacks.
TEST(PageMerge, TheLinesThatDifferAreMarkedOnEachSide) {
    // The result holds one flag per line of each side, true where the other side lacks that line.
    // Here "b" and "x" are marked on their sides, and "y" is marked because this side has no
    // fourth line.
    const BodyDifference diff =
        DiffBodies(lines({u"a"_s, u"b"_s, u"c"_s}), lines({u"a"_s, u"x"_s, u"c"_s, u"y"_s}));
    EXPECT_EQ(diff.thisDiffers, (QList<bool>{false, true, false}));
    EXPECT_EQ(diff.otherDiffers, (QList<bool>{false, true, false, true}));
}
