#include "book/bookcommand.h"

#include "base/stopsignals.h"
#include "book/bookprinter.h"
#include "book/textexport.h"
#include "diary/era.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <unistd.h>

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

// How far a book is, on err: on a terminal one line redrawn, a bar and the step; else a line
// each time the step or the tenth of the work changes.
std::function<void(int, int, const QString&)> progressOn(std::FILE* err) {
    const bool terminal = ::isatty(::fileno(err)) == 1;
    return [err, terminal, lastText = QString(), lastTenth = -1](int step, int steps,
                                                                 const QString& text) mutable {
        const int percent = steps > 0 ? step * 100 / steps : 0;
        if (terminal) {
            const int filled = percent / 5;
            const QString bar = QString(filled, u'#') + QString(20 - filled, u'-');
            std::fputs(QStringLiteral("\r[%1] %2% %3\x1b[K")
                           .arg(bar)
                           .arg(percent, 3)
                           .arg(text)
                           .toUtf8()
                           .constData(),
                       err);
            if (step >= steps)
                std::fputs("\n", err);
        } else if (text != lastText || percent / 10 != lastTenth) {
            std::fputs(QStringLiteral("zeruriru4: %1% %2\n")
                           .arg(percent, 3)
                           .arg(text)
                           .toUtf8()
                           .constData(),
                       err);
        }
        std::fflush(err);
        lastText = text;
        lastTenth = percent / 10;
    };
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
        } else if (a == QLatin1String("--verbose")) {
            job.verbose = true;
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
    // Ctrl+C, SIGTERM or SIGHUP end Chromium, remove the drafts and leave the old PDF.
    stopsignals::catchStopSignals();
    const BookResult r = MakeBook(job, *chromium, progressOn(err), stopsignals::stopRequested);
    if (const int signal = stopsignals::stopSignal(); signal != 0 && !r.ok) {
        fail(err, QString::fromUtf8(stopsignals::stoppedText(signal)));
        return stopsignals::exitCodeFor(signal);
    }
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
