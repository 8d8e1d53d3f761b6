#include "diary/pagemerge.h"

#include <QHash>

#include <vector>

namespace {

QStringList bodyLines(const QString& body) {
    return body.isEmpty() ? QStringList() : body.split(QStringLiteral("\r\n"));
}

// Which lines of a and b are common to both, as a longest common subsequence pairs them:
// matchA[i] is the line of b that line i of a stands with, or -1.
struct Alignment {
    std::vector<int> matchA, matchB;
};

Alignment align(const QStringList& a, const QStringList& b) {
    const std::size_t n = std::size_t(a.size()), m = std::size_t(b.size());
    Alignment result{std::vector<int>(n, -1), std::vector<int>(m, -1)};
    // Lines the two share at the start and the end need no table: a day's versions mostly
    // differ in a few lines somewhere in the middle.
    std::size_t head = 0;
    while (head < n && head < m && a[qsizetype(head)] == b[qsizetype(head)]) {
        result.matchA[head] = int(head);
        result.matchB[head] = int(head);
        ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           a[qsizetype(n - 1 - tail)] == b[qsizetype(m - 1 - tail)]) {
        result.matchA[n - 1 - tail] = int(m - 1 - tail);
        result.matchB[m - 1 - tail] = int(n - 1 - tail);
        ++tail;
    }
    const std::size_t rows = n - head - tail, cols = m - head - tail;
    // Past a few million cells (two pages of thousands of lines, each changed throughout),
    // the middle is left unpaired: every line of it is kept, shown as differing.
    if (rows * cols > 4'000'000)
        return result;
    // lengths[i][j]: the longest common run of a[head+i..] and b[head+j..].
    std::vector<std::vector<int>> lengths(rows + 1, std::vector<int>(cols + 1, 0));
    for (std::size_t i = rows; i-- > 0;)
        for (std::size_t j = cols; j-- > 0;)
            lengths[i][j] = a[qsizetype(head + i)] == b[qsizetype(head + j)]
                                ? lengths[i + 1][j + 1] + 1
                                : std::max(lengths[i + 1][j], lengths[i][j + 1]);
    for (std::size_t i = 0, j = 0; i < rows && j < cols;) {
        if (a[qsizetype(head + i)] == b[qsizetype(head + j)]) {
            result.matchA[head + i] = int(head + j);
            result.matchB[head + j] = int(head + i);
            ++i, ++j;
        } else if (lengths[i + 1][j] >= lengths[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return result;
}

bool noPhoto(const QString& photo) {
    return photo.isEmpty() || photo == QLatin1String("False");
}

} // namespace

MergedEntry MergeEntries(const DiaryEntry& thisEntry, const DiaryEntry& otherEntry,
                         MergeTake take) {
    if (take == MergeTake::This)
        return {thisEntry, {}};
    if (take == MergeTake::Other)
        return {otherEntry, {}};
    MergedEntry merged{thisEntry, {}};
    // A field only one side fills in is taken; two different ones are the user's choice.
    const auto field = [&](MergeField which, QString& into, const QString& mine,
                           const QString& theirs, bool (*empty)(const QString&)) {
        if (empty(theirs) || mine == theirs)
            return;
        if (empty(mine))
            into = theirs;
        else
            merged.conflicts.append({which, mine, theirs});
    };
    const auto blank = [](const QString& s) { return s.isEmpty(); };
    field(MergeField::Title, merged.entry.title, thisEntry.title, otherEntry.title, blank);
    field(MergeField::Weather, merged.entry.weather, thisEntry.weather, otherEntry.weather, blank);
    field(MergeField::Photo, merged.entry.photo, thisEntry.photo, otherEntry.photo, noPhoto);

    const QStringList mine = bodyLines(thisEntry.body), theirs = bodyLines(otherEntry.body);
    const Alignment at = align(mine, theirs);
    // A line only the other side has, that this side also has somewhere else, was moved: it
    // stays once, where this side has it.
    QHash<QString, int> onlyHere;
    for (qsizetype i = 0; i < mine.size(); ++i)
        if (at.matchA[std::size_t(i)] < 0)
            ++onlyHere[mine[i]];
    QStringList lines;
    qsizetype i = 0, j = 0;
    while (i < mine.size() || j < theirs.size()) {
        // This side's lines up to the next common one, then the other side's.
        while (i < mine.size() && at.matchA[std::size_t(i)] < 0)
            lines.append(mine[i++]);
        while (j < theirs.size() && at.matchB[std::size_t(j)] < 0) {
            const QString& line = theirs[j++];
            if (auto moved = onlyHere.find(line); moved != onlyHere.end() && *moved > 0)
                --*moved;
            else
                lines.append(line);
        }
        if (i < mine.size() && j < theirs.size()) {
            lines.append(mine[i]);
            ++i, ++j;
        }
    }
    merged.entry.body = lines.join(QStringLiteral("\r\n"));
    return merged;
}

BodyDifference DiffBodies(const QString& thisBody, const QString& otherBody) {
    const QStringList mine = bodyLines(thisBody), theirs = bodyLines(otherBody);
    const Alignment at = align(mine, theirs);
    BodyDifference difference;
    for (const int match : at.matchA)
        difference.thisDiffers.append(match < 0);
    for (const int match : at.matchB)
        difference.otherDiffers.append(match < 0);
    return difference;
}
