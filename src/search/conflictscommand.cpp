#include "search/conflictscommand.h"

#include "diary/conflictcopies.h"
#include "search/searchindex.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"

#include <QDir>

#include <algorithm>

namespace {

void say(std::FILE* to, const QString& text) {
    std::fputs(text.toUtf8().constData(), to);
    std::fflush(to);
}

// Whether a body, as the reader gives it back, holds git's three markers in order at line
// starts: the reader keeps them as text.
bool bodyHasGitMarkers(const QString& body) {
    return HasGitConflictMarkers(body.toUtf8());
}

} // namespace

int RunConflictsCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                        std::FILE* err) {
    if (!arguments.isEmpty()) {
        say(err, QStringLiteral("zeruriru4: --conflicts は言葉を取りません: ") + arguments.first() +
                     u'\n');
        return 2;
    }
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    const Settings settings =
        ReadSettingsFile(place.programDir + u'/' + QLatin1String(SettingsFileName));
    const DiaryFiles files{diary->root, diary->diaryDir, diary->extension,
                           settings.frameName.value_or(QStringLiteral("index.html"))};
    // The search's look at every page finds the copies in the same read of each month folder,
    // and brings the index up to the pages, whose texts show git's markers.
    SearchIndex index(diary->root, diary->extension, place.indexFile);
    const QList<IndexedDay> marked = index.refreshAndRead([](quint32) { return true; }, true);
    QString error;
    if (!index.save(&error))
        say(err, QStringLiteral("zeruriru4: 検索の索引を保存できませんでした: ") + error + u'\n');
    struct Line {
        QString date, copy;
    };
    QList<Line> lines;
    const QDir root(StripTrailingSeparator(diary->root));
    for (const ConflictCopy& copy : index.conflictCopies())
        lines.append({ConflictCopyLabel(copy), root.relativeFilePath(copy.path)});
    for (const IndexedDay& day : marked) {
        if (!bodyHasGitMarkers(day.body))
            continue;
        const DateKey key{QString::number(day.date / 10000).rightJustified(4, u'0'),
                          TwoDigits(int(day.date / 100 % 100)), TwoDigits(int(day.date % 100))};
        lines.append({key.year + u'/' + key.month + u'/' + key.day,
                      root.relativeFilePath(DayPagePath(diary->root, key, diary->extension))});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.date < b.date; });
    QString text;
    for (const Line& line : std::as_const(lines))
        text += line.date + u'\t' + line.copy + u'\n';
    say(out, text);
    // Made files' copies need no question: they are made again at the next start.
    const int made = int(FindMadeFileConflictCopies(files).size());
    if (made > 0)
        say(err, QStringLiteral("zeruriru4: カレンダーなど作られるファイルの競合したコピー %1 個"
                                "（次の起動か --rebuild-site で作り直します）\n")
                     .arg(made));
    return lines.isEmpty() ? 0 : 1;
}
