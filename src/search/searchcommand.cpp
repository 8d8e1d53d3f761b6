/*
 * Runs the diary's terminal commands (word search, the same day in past years, and a year's
 * figures) over the search index. Each command checks its arguments first, then finds the diary
 * through ReadDiaryPlace and the program folder's settings file, opens a SearchIndex on the day
 * pages, and refreshes the index from the pages while asking it. The index is saved before any
 * output line is written. Output is built whole in UTF-8 and written in one go. Errors go to err
 * with a "zeruriru4: " prefix and give 2; an empty result gives 1, otherwise 0.
 */
#include "search/searchcommand.h"

#include "base/controlchars.h"
#include "base/fileinfo.h"
#include "diary/folderlayout.h"
#include "search/fold.h"
#include "search/searchindex.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"

#include "diary/calendarmath.h"
#include "diary/lookback.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace {

// Page text as one field of a terminal line: tabs and line breaks are spaces, and the other
// control characters a page from outside may hold are shown, never sent to the terminal.
QString oneLine(QString text) {
    // Tab and line breaks are turned into spaces before the escaping, so that a field can never
    // hold the tab that separates fields or the newline that ends a line.
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return WithoutControls(text, ControlsAs::Escapes);
}

// Returns 2 so that a command can end with "return fail(...)". The message is escaped too, since
// it may carry a path or a command-line argument.
int fail(std::FILE* err, const QString& text) {
    std::fputs(
        ("zeruriru4: " + WithoutControls(text, ControlsAs::Escapes) + u'\n').toUtf8().constData(),
        err);
    return 2;
}

} // namespace

std::optional<DiaryPlace> ReadDiaryPlace(const SearchPlace& place, std::FILE* err) {
    const QString settingsFile = place.programDir + u'/' + QLatin1String(SettingsFileName);
    if (!fileExists(settingsFile)) {
        fail(err, QStringLiteral("設定ファイルがありません: ") +
                      QDir::toNativeSeparators(settingsFile) +
                      QStringLiteral("\n一度プログラムを起動して、日記フォルダを選んでください。"));
        return std::nullopt;
    }
    const Settings s = ReadSettingsFile(settingsFile);
    const QString diaryDir = s.diaryDir.value_or(QString());
    // An absent key gives an empty path, which is refused here just like a path that is not a
    // folder.
    if (diaryDir.isEmpty() || !QFileInfo(diaryDir).isDir()) {
        fail(err,
             QStringLiteral("日記フォルダが見つかりません: ") + QDir::toNativeSeparators(diaryDir));
        return std::nullopt;
    }
    // Only a stored 0 selects the single sheet; a missing value or any other number gives separate
    // pages.
    const DiaryMode mode =
        s.diaryMode && *s.diaryMode == 0 ? DiaryMode::SingleSheet : DiaryMode::SeparatePage;
    DiaryPlace found{DayPageRoot(mode, place.programDir, diaryDir),
                     PageExtension(s.frameName.value_or(QStringLiteral("index.html"))),
                     diaryDir,
                     QString(),
                     diaryDir + u'/' + s.pictureDir.value_or(QStringLiteral("pict")),
                     s.frameTitle.value_or(QString())};
    // pictureFolder stays empty unless photoDiary holds a nonzero value.
    if (s.photoDiary && *s.photoDiary != 0)
        found.pictureFolder = found.photoFolder;
    return found;
}

namespace {

// The index is kept before the lines go out: a reader that stops early (head) ends the
// program on its next write.
void keepIndex(SearchIndex& index, const SearchPlace& place, std::FILE* err) {
    QString error;
    if (!index.save(&error))
        std::fputs(("zeruriru4: 検索の索引を保存できませんでした（次の検索で作り直します）: " +
                    QDir::toNativeSeparators(place.indexFile) + u'\n' + error + u'\n')
                       .toUtf8()
                       .constData(),
                   err);
}

void write(std::FILE* out, const QByteArray& text) {
    std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
    std::fflush(out);
}

QString firstLine(const QString& body) {
    // Lines made only of white space are passed over; the result has its CR dropped, and is empty
    // when the body has no text at all.
    for (const QStringView line : QStringView(body).tokenize(u'\n')) {
        const QStringView text = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (!text.trimmed().isEmpty())
            return text.toString();
    }
    return {};
}

} // namespace

int RunSearchCommand(const QStringList& words, const SearchPlace& place, std::FILE* out,
                     std::FILE* err) {
    // The words are joined and split again, so one quoted argument "a b" counts as two words, and
    // words that fold alike collapse: "Ａ a" leaves only "a".
    const QStringList folded = SearchWords(words.join(u' '));
    if (folded.isEmpty())
        return fail(err, QStringLiteral("検索する言葉を指定してください。"
                                        "（使い方: zeruriru4 --search 言葉…）"));
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    SearchIndex index(diary->root, diary->extension, place.indexFile);
    const QList<SearchHit> hits = index.refreshAndSearch(folded);
    keepIndex(index, place, err);
    QByteArray text;
    for (const SearchHit& hit : hits) {
        text += hit.date.toUtf8();
        text += '\t';
        text += oneLine(hit.title).toUtf8();
        text += '\t';
        text += oneLine(hit.context).toUtf8();
        text += '\n';
    }
    write(out, text);
    // As with grep, 1 means nothing matched, not an error.
    return hits.isEmpty() ? 1 : 0;
}

int RunOnThisDayCommand(const QStringList& arguments, const QDate& today, const SearchPlace& place,
                        std::FILE* out, std::FILE* err) {
    int month = today.month(), day = today.day();
    if (arguments.size() > 1)
        return fail(err, QStringLiteral("日付は一つだけ指定してください。"
                                        "（使い方: zeruriru4 --on-this-day [MM/DD]）"));
    if (arguments.size() == 1) {
        // Each part takes one or two digits, so "2/9" reads as February 9.
        static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})$"));
        const QRegularExpressionMatch m = form.match(arguments[0]);
        // A mismatch yields 0 for both parts, which the range check below then refuses.
        month = m.hasMatch() ? m.captured(1).toInt() : 0;
        day = m.hasMatch() ? m.captured(2).toInt() : 0;
        // Any day some year has: 02/29 too.
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(2000, month))
            return fail(err, QStringLiteral("日付は MM/DD で指定してください: ") + arguments[0]);
    }
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    SearchIndex index(diary->root, diary->extension, place.indexFile);
    const int seenFrom = today.year();
    QList<IndexedDay> days = index.refreshAndRead(
        [&](quint32 date) { return OnThisDay(date, month, day, seenFrom); }, true);
    keepIndex(index, place, err);
    // Newest year first; within a year, 02/28 before 02/29.
    std::stable_sort(days.begin(), days.end(), [](const IndexedDay& a, const IndexedDay& b) {
        // Only the year is compared; the stable sort keeps the index's ascending date order inside
        // each year.
        return a.date / 10000 > b.date / 10000;
    });
    QByteArray text;
    for (const IndexedDay& d : std::as_const(days)) {
        text += DateTextOf(d.date).toUtf8();
        text += '\t';
        text += oneLine(d.title).toUtf8();
        text += '\t';
        text += oneLine(firstLine(d.body)).toUtf8();
        text += '\n';
    }
    write(out, text);
    return days.isEmpty() ? 1 : 0;
}

int RunStatsCommand(const QStringList& arguments, const QDate& today, const SearchPlace& place,
                    std::FILE* out, std::FILE* err) {
    int year = today.year();
    if (arguments.size() > 1)
        return fail(err, QStringLiteral("年は一つだけ指定してください。"
                                        "（使い方: zeruriru4 --stats [YYYY]）"));
    if (arguments.size() == 1) {
        static const QRegularExpression form(QStringLiteral("^\\d{4}$"));
        // Exactly four digits are required: "25" fails the pattern, while "0000" passes it and is
        // then refused as year 0.
        year = form.match(arguments[0]).hasMatch() ? arguments[0].toInt() : 0;
        if (year < 1)
            return fail(err, QStringLiteral("年は YYYY で指定してください: ") + arguments[0]);
    }
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    SearchIndex index(diary->root, diary->extension, place.indexFile);
    const QList<IndexedDay> days =
        index.refreshAndRead([&](quint32 date) { return int(date / 10000) == year; }, false);
    keepIndex(index, place, err);
    // FiguresOfYear takes each day's character count keyed by its yyyymmdd number.
    std::map<quint32, int> characters;
    for (const IndexedDay& d : days)
        characters.emplace(d.date, d.characters);
    const YearFigures f = FiguresOfYear(year, characters, today);
    QString text = QStringLiteral("日数\t%1\n文字数\t%2\n最長連続\t%3\n")
                       .arg(f.days)
                       .arg(f.characters)
                       .arg(f.longestRun);
    // The year is padded to four digits and the month to two, giving lines such as
    // "2025/03\t12\t4800".
    for (int m = 0; m < 12; ++m)
        text += QStringLiteral("%1/%2\t%3\t%4\n")
                    .arg(year, 4, 10, QLatin1Char('0'))
                    .arg(m + 1, 2, 10, QLatin1Char('0'))
                    .arg(f.monthDays[m])
                    .arg(f.monthCharacters[m]);
    write(out, text.toUtf8());
    // A year without a single page ends with 1, even though the figures are still printed.
    return f.days == 0 ? 1 : 0;
}
