#include "diary/folderlayout.h"

namespace {

// A root folder already ends in "/"; everything else gets one between.
QString joinPath(const QString& dir, const QString& name) {
    if (dir.endsWith(u'/'))
        return dir + name;
    return dir + u'/' + name;
}

} // namespace

DateKey DateKeyFromSelectedDate(const QString& selectedDate) {
    return {selectedDate.left(4), selectedDate.mid(5, 2), selectedDate.right(2)};
}

DateKey DateKeyFromShownMonth(const QString& shownMonth, int day) {
    return {shownMonth.left(4), shownMonth.right(2), TwoDigits(day)};
}

QString TwoDigits(int number) {
    return QString::number(number).rightJustified(2, u'0');
}

QString StripTrailingSeparator(QString dir) {
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString DayPageRoot(DiaryMode mode, const QString& programDir, const QString& diaryDir) {
    return mode == DiaryMode::SingleSheet ? programDir : diaryDir;
}

QString PageExtension(const QString& frameName) {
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
