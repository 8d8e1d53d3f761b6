#include "search/searchcommand.h"

#include "base/fileinfo.h"
#include "diary/folderlayout.h"
#include "search/fold.h"
#include "search/searchindex.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"

#include <QDir>

namespace {

QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

int fail(std::FILE* err, const QString& text) {
    std::fputs(("zeruriru4: " + text + u'\n').toUtf8().constData(), err);
    return 2;
}

} // namespace

int RunSearchCommand(const QStringList& words, const SearchPlace& place, std::FILE* out,
                     std::FILE* err) {
    const QStringList folded = SearchWords(words.join(u' '));
    if (folded.isEmpty())
        return fail(err, QStringLiteral("検索する言葉を指定してください。"
                                        "（使い方: zeruriru4 --search 言葉…）"));
    const QString settingsFile = place.programDir + u'/' + QLatin1String(SettingsFileName);
    if (!fileExists(settingsFile))
        return fail(
            err, QStringLiteral("設定ファイルがありません: ") +
                     QDir::toNativeSeparators(settingsFile) +
                     QStringLiteral("\n一度プログラムを起動して、日記フォルダを選んでください。"));
    const Settings s = ReadSettingsFile(settingsFile);
    const QString diaryDir = s.diaryDir.value_or(QString());
    if (diaryDir.isEmpty() || !QFileInfo(diaryDir).isDir())
        return fail(err, QStringLiteral("日記フォルダが見つかりません: ") +
                             QDir::toNativeSeparators(diaryDir));
    const DiaryMode mode =
        s.diaryMode && *s.diaryMode == 0 ? DiaryMode::SingleSheet : DiaryMode::SeparatePage;
    const QString root = DayPageRoot(mode, place.programDir, diaryDir);
    const QString extension = PageExtension(s.frameName.value_or(QStringLiteral("index.html")));

    SearchIndex index(root, extension, place.indexFile);
    const QList<SearchHit> hits = index.refreshAndSearch(folded);
    // The index is kept before the lines go out: a reader that stops early (head) ends the
    // program on its next write.
    QString error;
    if (!index.save(&error))
        std::fputs(("zeruriru4: 検索の索引を保存できませんでした（次の検索で作り直します）: " +
                    QDir::toNativeSeparators(place.indexFile) + u'\n' + error + u'\n')
                       .toUtf8()
                       .constData(),
                   err);
    QByteArray text;
    for (const SearchHit& hit : hits) {
        text += hit.date.toUtf8();
        text += '\t';
        text += oneLine(hit.title).toUtf8();
        text += '\t';
        text += oneLine(hit.context).toUtf8();
        text += '\n';
    }
    std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
    std::fflush(out);
    return hits.isEmpty() ? 1 : 0;
}
