#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

// Where `zeruriru4 --search` looks: the program folder (as the window finds it) and where
// the search index lives.
struct SearchPlace {
    QString programDir;
    QString indexFile;
};

// The day pages of the diary the settings file of a program folder names, and what goes with
// them; nullopt, with the reason said on err, when there is no settings file or no diary.
struct DiaryPlace {
    QString root, extension; // the day pages of the mode in use
    QString diaryDir;
    QString pictureFolder; // the photos of a photo diary; empty when it is none
    QString photoFolder;   // where the photos the pages name are, whatever the photo mode
    QString frameTitle;
};
std::optional<DiaryPlace> ReadDiaryPlace(const SearchPlace& place, std::FILE* err);

// `zeruriru4 --search WORDS…`: the days holding every word, newest first, one line each,
// "YYYY/MM/DD<TAB>title<TAB>context" in UTF-8 (a tab or line break inside title or context
// becomes a space, another control character a visible "\x1b"). Like grep, 0 when a day matched, 1
// when none did, 2 on an error, which is said on err. Reads the settings file as the window does;
// takes no lock.
int RunSearchCommand(const QStringList& words, const SearchPlace& place, std::FILE* out,
                     std::FILE* err);

// `zeruriru4 --on-this-day [MM/DD]` (today when left out): the pages of that month and day in
// every year, newest year first, one line each, "YYYY/MM/DD<TAB>title<TAB>first body line".
// On 02/28 of a year without a 29th, a year's 02/29 page follows its 02/28 one. Exit codes
// as --search.
int RunOnThisDayCommand(const QStringList& arguments, const QDate& today, const SearchPlace& place,
                        std::FILE* out, std::FILE* err);

// `zeruriru4 --stats [YYYY]` (this year when left out): "日数<TAB>N", "文字数<TAB>N",
// "最長連続<TAB>N", then "YYYY/MM<TAB>days<TAB>文字数" for each of the twelve months. 0 when the
// year has a page, 1 when it has none, 2 on an error.
int RunStatsCommand(const QStringList& arguments, const QDate& today, const SearchPlace& place,
                    std::FILE* out, std::FILE* err);
