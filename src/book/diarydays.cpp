#include "book/diarydays.h"

#include "base/textfile.h"
#include "diary/pagetext.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

QList<DiaryDay> ReadDiaryDays(const QString& root, const QString& extension, const QDate& from,
                              const QDate& to, QStringList* unreadable, const QList<QDate>& only) {
    QList<DiaryDay> days;
    const QSet<QDate> wanted(only.cbegin(), only.cend());
    const QDir diary(root + QStringLiteral("/Diary"));
    static const QRegularExpression monthName(QStringLiteral("^(\\d{4})_(\\d{2})$"));
    static const QRegularExpression dayName(QStringLiteral("^(\\d{2})_(\\d{2})$"));
    const QStringList months = diary.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& month : months) {
        const QRegularExpressionMatch m = monthName.match(month);
        if (!m.hasMatch())
            continue;
        const int year = m.captured(1).toInt(), monthNumber = m.captured(2).toInt();
        const QDate first(year, monthNumber, 1);
        if (!first.isValid() || (to.isValid() && first > to) ||
            (from.isValid() && first.addMonths(1) <= from))
            continue;
        const QDir folder(diary.filePath(month));
        const QStringList files = folder.entryList({u'*' + extension}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            const QString stem = file.chopped(extension.size());
            const QRegularExpressionMatch d = dayName.match(stem);
            if (!d.hasMatch() || d.captured(1).toInt() != monthNumber)
                continue;
            const QDate date(year, monthNumber, d.captured(2).toInt());
            if (!date.isValid() || (from.isValid() && date < from) || (to.isValid() && date > to) ||
                (!wanted.isEmpty() && !wanted.contains(date)))
                continue;
            const auto bytes = textfile::readBytes(folder.filePath(file));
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
            if (day.photo == QLatin1String("False"))
                day.photo.clear();
            days.append(std::move(day));
        }
    }
    return days;
}
