#include "book/bookcommand.h"

#include "book/textexport.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

namespace {

int fail(std::FILE* err, const QString& text) {
    std::fputs(("zeruriru4: " + text + u'\n').toUtf8().constData(), err);
    return 2;
}

std::optional<QDate> dateArgument(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    if (!form.match(text).hasMatch() || !d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

int RunExportTextCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                         std::FILE* err) {
    const QString usage =
        QStringLiteral("（使い方: zeruriru4 --export-text フォルダ [--from YYYY/MM/DD] "
                       "[--to YYYY/MM/DD] [--per-year]）");
    TextExport job;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            if (i + 1 >= arguments.size())
                return fail(err, a + QStringLiteral(" の後に日付を指定してください。") + usage);
            const auto d = dateArgument(arguments[++i]);
            if (!d)
                return fail(err, QStringLiteral("日付は YYYY/MM/DD で指定してください: ") +
                                     arguments[i]);
            (a == QLatin1String("--from") ? job.from : job.to) = *d;
        } else if (a == QLatin1String("--per-year")) {
            job.perYear = true;
        } else if (a.startsWith(u'-') || !job.outDir.isEmpty()) {
            return fail(err, QStringLiteral("不明な指定: ") + a + usage);
        } else {
            job.outDir = a;
        }
    }
    if (job.outDir.isEmpty())
        return fail(err, QStringLiteral("書き出し先のフォルダを指定してください。") + usage);
    if (job.from.isValid() && job.to.isValid() && job.from > job.to)
        return fail(err, QStringLiteral("--from の日付が --to より後です。"));
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    job.root = diary->root;
    job.extension = diary->extension;
    job.diaryDir = diary->diaryDir;
    job.pictureFolder = diary->pictureFolder;
    const TextExportResult r = ExportText(job);
    for (const QString& missing : r.missing)
        std::fputs(("zeruriru4: 写真が見つかりません: " + QDir::toNativeSeparators(missing) + u'\n')
                       .toUtf8()
                       .constData(),
                   err);
    if (!r.ok)
        return fail(err, r.error);
    std::fputs(QStringLiteral("%1日を %2 個のファイルに書き出しました: %3\n")
                   .arg(r.days)
                   .arg(r.files)
                   .arg(QDir::toNativeSeparators(QDir(job.outDir).absolutePath()))
                   .toUtf8()
                   .constData(),
               out);
    return 0;
}
