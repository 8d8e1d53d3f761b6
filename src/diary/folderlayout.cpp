/*
 * Builds every diary path from a root folder and a DateKey whose year, month and day are cut from
 * the shown text by position. The names are assembled step by step: DiaryFolderPath adds "Diary",
 * MonthFolderPath adds the "YYYY_MM" folder, and DayPagePath adds the "MM_DD" page with the
 * frame's extension. Every caller that goes through these functions therefore gets the same
 * spelling. DiaryMonthFolders is the only function here that reads the disk; it keeps the
 * subfolders whose names match that spelling.
 */
#include "diary/folderlayout.h"

#include <QDir>
#include <algorithm>

namespace {

// A root folder already ends in "/"; everything else gets one between.
QString joinPath(const QString& dir, const QString& name) {
    // Without this check a root of "/" would give "//Diary".
    if (dir.endsWith(u'/'))
        return dir + name;
    return dir + u'/' + name;
}

} // namespace

DateKey DateKeyFromSelectedDate(const QString& selectedDate) {
    return {selectedDate.left(4), selectedDate.mid(5, 2), selectedDate.right(2)};
}

// With "2002/06" and day 7 the key is {"2002", "06", "07"}; the day is padded so it matches the
// page names in the month folder.
DateKey DateKeyFromShownMonth(const QString& shownMonth, int day) {
    return {shownMonth.left(4), shownMonth.right(2), TwoDigits(day)};
}

QString TwoDigits(int number) {
    return QString::number(number).rightJustified(2, u'0');
}

QString StripTrailingSeparator(QString dir) {
    // The size test keeps a lone "/" from being chopped to an empty path, while "a//" becomes "a".
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString DayPageRoot(DiaryMode mode, const QString& programDir, const QString& diaryDir) {
    return mode == DiaryMode::SingleSheet ? programDir : diaryDir;
}

QString PageExtension(const QString& frameName) {
    // Only the last dot counts, so "page.v2.html" gives ".html".
    const qsizetype dot = frameName.lastIndexOf(u'.');
    return dot < 0 ? QString() : frameName.mid(dot);
}

QString DiaryFolderPath(const QString& dir) {
    return joinPath(dir, QStringLiteral("Diary"));
}

QString MonthFolderName(const DateKey& key) {
    return key.year + u'_' + key.month;
}

QString DayPageName(const DateKey& key, const QString& ext) {
    return key.month + u'_' + key.day + ext;
}

QString MonthFolderPath(const QString& root, const DateKey& key) {
    return DiaryFolderPath(root) + u'/' + MonthFolderName(key);
}

QList<DateKey> DiaryMonthFolders(const QString& root) {
    QList<DateKey> months;
    // Sorting by name is oldest first because every name that is kept has the same fixed-width
    // digits.
    const QStringList names =
        QDir(DiaryFolderPath(root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name.size() != 7 || name[4] != u'_')
            continue;
        bool yearOk = false, monthOk = false;
        name.first(4).toInt(&yearOk);
        const int month = name.sliced(5).toInt(&monthOk);
        const auto digits = [](QStringView text) {
            return std::all_of(text.begin(), text.end(),
                               [](QChar c) { return c >= u'0' && c <= u'9'; });
        };
        // toInt alone would also take a sign such as "+1" within the same width, so the digit
        // check is needed as well.
        if (yearOk && monthOk && digits(QStringView(name).first(4)) &&
            digits(QStringView(name).sliced(5)) && month >= 1 && month <= 12)
            months.append({name.first(4), name.sliced(5), QString()});
    }
    return months;
}

QString DayPagePath(const QString& root, const DateKey& key, const QString& ext) {
    return MonthFolderPath(root, key) + u'/' + DayPageName(key, ext);
}

QString CalendarPageName(const QString& year, const QString& month, const QString& ext) {
    return QStringLiteral("m_") + year.right(2) + u'_' + month + ext;
}

QString CalendarPagePath(const QString& root, const QString& year, const QString& month,
                         const QString& ext) {
    return DiaryFolderPath(root) + u'/' + CalendarPageName(year, month, ext);
}

QString MonthSheetName(const QString& year, const QString& month, const QString& ext) {
    return year + u'_' + month + ext;
}

QString MonthSheetPath(const QString& diaryDir, const QString& year, const QString& month,
                       const QString& ext) {
    return DiaryFolderPath(diaryDir) + u'/' + MonthSheetName(year, month, ext);
}

QString FramePagePath(const QString& diaryDir, const QString& frameName) {
    return joinPath(diaryDir, frameName);
}
