#pragma once

#include <QList>
#include <QString>

// Where every diary file lives. Every other part of the program takes its paths from here and
// builds none of its own. Paths use "/"; the folder under each root is always spelled "Diary".

enum class DiaryMode { SingleSheet = 0, SeparatePage = 1 };

// Year (four digits), month and day (two digits each) naming one entry and its files.
struct DateKey {
    QString year, month, day;
    friend bool operator==(const DateKey&, const DateKey&) = default;
};

// "YYYY/MM/DD" by position: characters 1-4, 6-7 and the last two. Never parsed, so the key
// always names the same files as the text the user sees.
DateKey DateKeyFromSelectedDate(const QString& selectedDate);
// "YYYY/MM" (first four and last two characters) plus a day number.
DateKey DateKeyFromShownMonth(const QString& shownMonth, int day);
// 7 -> "07".
QString TwoDigits(int number);

// Drops trailing "/" from a folder path; the root "/" stays "/".
QString StripTrailingSeparator(QString dir);

// The program folder holds the day pages in single-sheet mode, the diary folder in
// separate-page mode.
QString DayPageRoot(DiaryMode mode, const QString& programDir, const QString& diaryDir);

// The frame file name from its last "." on ("index.html" -> ".html"); "" without a dot.
QString PageExtension(const QString& frameName);

// dir + "/Diary".
QString DiaryFolderPath(const QString& dir);
// "2002_06".
QString MonthFolderName(const DateKey& key);
// "06_14" + ext.
QString DayPageName(const DateKey& key, const QString& ext);
// root/Diary/2002_06.
QString MonthFolderPath(const QString& root, const DateKey& key);
// The month folders under root/Diary, oldest first: "YYYY_MM" with a month 01-12 (day empty).
QList<DateKey> DiaryMonthFolders(const QString& root);
// root/Diary/2002_06/06_14 + ext.
QString DayPagePath(const QString& root, const DateKey& key, const QString& ext);
// "m_" + last two characters of the year + "_" + month + ext: "m_02_06.html".
QString CalendarPageName(const QString& year, const QString& month, const QString& ext);
// root/Diary/m_02_06 + ext.
QString CalendarPagePath(const QString& root, const QString& year, const QString& month,
                         const QString& ext);
// "2002_06" + ext.
QString MonthSheetName(const QString& year, const QString& month, const QString& ext);
// diaryDir/Diary/2002_06 + ext: month sheets are published, so they live under the diary
// folder whatever the day page root is.
QString MonthSheetPath(const QString& diaryDir, const QString& year, const QString& month,
                       const QString& ext);
// diaryDir/frameName.
QString FramePagePath(const QString& diaryDir, const QString& frameName);
