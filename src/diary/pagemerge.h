#pragma once

#include "diary/daypage.h"

#include <QList>
#include <QString>
#include <QStringList>

// The merge of two versions of one day ("this" is the page under the day's name, "other" a
// conflict copy or the other side of git's markers). Pure: text in, text out.

enum class MergeTake {
    This,  // this version as it is
    Other, // the other version as it is
    Both,  // this version, with the other's lines that it lacks added in place, in order
};

// A field of the page both versions fill in differently: the user chooses. The merged entry
// holds this version's value until then.
enum class MergeField { Title, Weather, Photo };
struct FieldConflict {
    MergeField field;
    QString thisValue, otherValue;
    friend bool operator==(const FieldConflict&, const FieldConflict&) = default;
};

struct MergedEntry {
    DiaryEntry entry;
    QList<FieldConflict> conflicts; // only for MergeTake::Both
};

// The merge. For Both: body lines common to both stay once; a run of lines only one side has
// stays where it stands, this side's run before the other's between the same common lines;
// a line the other side has elsewhere (moved) is kept once, where this side has it; a title,
// weather or photo only one side has is taken; differing ones are reported as conflicts.
// "False" and "" both mean no photo.
MergedEntry MergeEntries(const DiaryEntry& thisEntry, const DiaryEntry& otherEntry, MergeTake take);

// For showing both versions side by side: which body lines of each side the other lacks
// (true: differs), index for index with the lines of each body (split at "\r\n").
struct BodyDifference {
    QList<bool> thisDiffers, otherDiffers;
};
BodyDifference DiffBodies(const QString& thisBody, const QString& otherBody);
