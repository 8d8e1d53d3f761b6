/*
 * Reads each dated page under the diary's month folders into DiaryDay values. Whole months outside
 * from..to are skipped before any of their pages are listed. Within a kept month, pages outside
 * the range or not among the wanted dates are skipped. Each remaining page is read through
 * PageLines and DayPageReader, and its absent title or photo becomes an empty string. Days are
 * appended in the order the month folders and their pages are listed.
 */
#include "book/diarydays.h"

#include "base/textfile.h"
#include "diary/pagetext.h"
#include "web/monthsheet.h"

#include <QDir>
#include <QSet>

QList<DiaryDay> ReadDiaryDays(const QString& root, const QString& extension, const QDate& from,
                              const QDate& to, QStringList* unreadable, const QList<QDate>& only) {
    QList<DiaryDay> days;
    // With an empty only, wanted is empty, and the filter below lets every date through.
    const QSet<QDate> wanted(only.cbegin(), only.cend());
    for (const DateKey& month : DiaryMonthFolders(root)) {
        const QDate first(month.year.toInt(), month.month.toInt(), 1);
        // A month is kept if any of its days can be in range. For example, with from = 2024-03-15,
        // month 2024-02 gives 2024-03-01 <= from and is skipped, while 2024-03 is kept.
        if ((to.isValid() && first > to) || (from.isValid() && first.addMonths(1) <= from))
            continue;
        const QDir folder(MonthFolderPath(root, month));
        for (const QString& file : DayPagesOfMonth(root, month, extension)) {
            // The day number comes from characters 3 and 4 of the file name. For "03_15.ext" that
            // is 15, so the date is first plus 14 days.
            const QDate date = first.addDays(file.mid(3, 2).toInt() - 1);
            if ((from.isValid() && date < from) || (to.isValid() && date > to) ||
                (!wanted.isEmpty() && !wanted.contains(date)))
                continue;
            const auto bytes = textfile::readBytes(folder.filePath(file));
            // An unreadable page is noted and passed over; the rest of the range is still read.
            if (!bytes) {
                if (unreadable)
                    unreadable->append(folder.filePath(file));
                continue;
            }
            const DayPageContent c = DayPageReader(PageLines(*bytes));
            DiaryDay day{
                date, c.title.value_or(QString()), c.body, {}, c.photo.value_or(QString())};
            // Only the palette's weathers: a comment written by hand is no weather.
            if (c.weather && WeatherNames().contains(*c.weather))
                day.weather = *c.weather;
            // A photo field of "False" is read as no photo.
            if (day.photo == QLatin1String("False"))
                day.photo.clear();
            days.append(std::move(day));
        }
    }
    return days;
}
