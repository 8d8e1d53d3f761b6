#include "book/bookcommand.h"

#include "book/bookprinter.h"
#include "book/textexport.h"
#include "diary/era.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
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

int RunBookCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                   std::FILE* err, const PhotoFitter& fitPhoto) {
    const QString usage = QStringLiteral(
        "（使い方: zeruriru4 --book 本.pdf [--from YYYY/MM/DD] [--to YYYY/MM/DD] "
        "[--paper bunko|b6|a5|a4] [--horizontal] [--page-per-day] [--era] [--title 題]）");
    BookJob job;
    std::optional<QString> title;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool takesValue = a == QLatin1String("--from") || a == QLatin1String("--to") ||
                                a == QLatin1String("--paper") || a == QLatin1String("--title");
        if (takesValue && i + 1 >= arguments.size())
            return fail(err, a + QStringLiteral(" の後に値を指定してください。") + usage);
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            const auto d = dateArgument(arguments[++i]);
            if (!d)
                return fail(err, QStringLiteral("日付は YYYY/MM/DD で指定してください: ") +
                                     arguments[i]);
            (a == QLatin1String("--from") ? job.from : job.to) = *d;
        } else if (a == QLatin1String("--paper")) {
            static const QMap<QString, Paper> papers = {{QStringLiteral("bunko"), Paper::Bunko},
                                                        {QStringLiteral("b6"), Paper::B6},
                                                        {QStringLiteral("a5"), Paper::A5},
                                                        {QStringLiteral("a4"), Paper::A4}};
            const QString name = arguments[++i].toLower();
            if (!papers.contains(name))
                return fail(err, QStringLiteral("紙の大きさは bunko, b6, a5, a4 のどれかです: ") +
                                     arguments[i]);
            job.options.paper = papers.value(name);
        } else if (a == QLatin1String("--title")) {
            title = arguments[++i];
        } else if (a == QLatin1String("--horizontal")) {
            job.options.vertical = false;
        } else if (a == QLatin1String("--page-per-day")) {
            job.options.pagePerDay = true;
        } else if (a == QLatin1String("--era")) {
            job.options.eraYears = true;
        } else if (a.startsWith(u'-') || !job.pdfFile.isEmpty()) {
            return fail(err, QStringLiteral("不明な指定: ") + a + usage);
        } else {
            job.pdfFile = a;
        }
    }
    if (job.pdfFile.isEmpty())
        return fail(err, QStringLiteral("作る PDF のファイル名を指定してください。") + usage);
    if (job.from.isValid() && job.to.isValid() && job.from > job.to)
        return fail(err, QStringLiteral("--from の日付が --to より後です。"));
    const std::optional<QString> chromium = FindChromium();
    if (!chromium)
        return fail(err, ChromiumMissingText());
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    job.root = diary->root;
    job.extension = diary->extension;
    job.pictureFolder = diary->pictureFolder;
    job.options.title = title.value_or(diary->frameTitle);
    job.fitPhoto = fitPhoto;
    const BookResult r = MakeBook(job, *chromium);
    if (!r.ok)
        return fail(err, r.error);
    if (!r.missing.isEmpty())
        std::fputs(("zeruriru4: " + MissingCharactersList(r.missing, QStringLiteral("  ")))
                       .toUtf8()
                       .constData(),
                   err);
    std::fputs((BookMadeText(r, job.pdfFile) + u'\n').toUtf8().constData(), out);
    return 0;
}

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
        std::fputs(("zeruriru4: " + MissingPhotoText(missing) + u'\n').toUtf8().constData(), err);
    if (!r.ok)
        return fail(err, r.error);
    std::fputs((TextExportedText(r, job.outDir) + u'\n').toUtf8().constData(), out);
    return 0;
}
