/*
 * Runs the two command-line jobs that turn the diary into a PDF book or into Markdown files, and
 * checks their arguments and output before any heavy work starts. Each run checks the date range,
 * reads the diary's place from the settings, fills the job from it, installs the stop-signal
 * handlers and then hands off to MakeBook or ExportText. Errors go through fail, which escapes
 * control characters and returns 2. A run ended by a signal returns that signal's exit code
 * instead. A book's progress goes to err through the closure that progressOn builds.
 */
#include "book/bookcommand.h"

#include "base/controlchars.h"
#include "base/stopsignals.h"
#include "base/textfile.h"
#include "book/bookprinter.h"
#include "book/outputplace.h"
#include "book/textexport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Control characters in the text are shown as escapes, so a name read from disk puts no raw
// control bytes on err; returning 2 lets callers return its result directly.
int fail(std::FILE* err, const QString& text) {
    std::fputs(
        ("zeruriru4: " + WithoutControls(text, ControlsAs::Escapes) + u'\n').toUtf8().constData(),
        err);
    return 2;
}

// How far a book is, on err: on a terminal one line redrawn, a bar and the step; else a line
// each time the step or the tenth of the work changes.
std::function<void(int, int, const QString&)> progressOn(std::FILE* err) {
    const bool terminal = ::isatty(::fileno(err)) == 1;
    return [err, terminal, lastText = QString(), lastTenth = -1](int step, int steps,
                                                                 const QString& text) mutable {
        // Integer percent: step 3 of 8 gives 300 / 8 = 37; zero steps gives 0 instead of dividing
        // by zero.
        const int percent = steps > 0 ? step * 100 / steps : 0;
        if (terminal) {
            // Each '#' stands for 5 percent of a 20-cell bar: 37 percent gives 7 '#' and 13 '-'.
            const int filled = percent / 5;
            const QString bar = QString(filled, u'#') + QString(20 - filled, u'-');
            // The carriage return redraws the same line, and ESC [K clears what is left of it, so
            // a shorter text leaves no tail of the last one.
            std::fputs(QStringLiteral("\r[%1] %2% %3\x1b[K")
                           .arg(bar)
                           .arg(percent, 3)
                           .arg(text)
                           .toUtf8()
                           .constData(),
                       err);
            // The last step ends the redrawn line, so later output starts on a fresh line.
            if (step >= steps)
                std::fputs("\n", err);
        } else if (text != lastText || percent / 10 != lastTenth) {
            // Without a terminal, 37% and then 39% share tenth 3 and print only once unless the
            // step text changed.
            std::fputs(QStringLiteral("zeruriru4: %1% %2\n")
                           .arg(percent, 3)
                           .arg(text)
                           .toUtf8()
                           .constData(),
                       err);
        }
        std::fflush(err);
        // The lambda is mutable, so these persist between calls; lastTenth starts at -1, so the
        // first call always prints.
        lastText = text;
        lastTenth = percent / 10;
    };
}

} // namespace

std::optional<QString> BookOutputRefusal(const QString& pdfFile, const DiaryPlace& diary,
                                         bool force) {
    const QFileInfo target(pdfFile);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    // The size check refuses a name that is only ".pdf" with nothing before it.
    if (!pdfFile.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
        target.fileName().size() <= 4)
        return QStringLiteral("本のファイル名は .pdf で終えてください: ") + shown;
    // Both the configured diary folder and root/Diary count as inside the diary.
    if (const auto inside =
            InsideDiaryFolderText(pdfFile, {diary.diaryDir, diary.root + QStringLiteral("/Diary")}))
        return inside;
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("PDF を書くフォルダがありません: ") +
               QDir::toNativeSeparators(folder);
    if (target.isDir())
        return QStringLiteral("同じ名前のフォルダがあります: ") + shown;
    if (target.exists() && !force)
        return shown +
               QStringLiteral(" はもうあります。置き換えるときは --force を付けてください。");
    if (const auto unwritable = UnwritableFolderText(folder))
        return unwritable;
    // Even with --force, an existing file must be writable; errno is copied at once, before
    // another call can change it.
    if (target.exists() && ::access(QFile::encodeName(pdfFile).constData(), W_OK) != 0) {
        const int e = errno;
        return QStringLiteral("ファイルに書き込めません: ") + shown + u'\n' + SystemWords(e);
    }
    return std::nullopt;
}

int RunBookCommand(BookCommand command, const SearchPlace& place, std::FILE* out, std::FILE* err,
                   const PhotoFitter& fitPhoto, const std::function<const PdfTools*()>& pdfTools) {
    BookJob& job = command.job;
    // The dates are compared only when both are given; a missing bound leaves that end of the
    // range open.
    if (job.from.isValid() && job.to.isValid() && job.from > job.to)
        return fail(err, QStringLiteral("--from の日付が --to より後です。"));
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    // ReadDiaryPlace has already said what went wrong on err, so only the code is returned.
    if (!diary)
        return 2;
    if (const auto refused = BookOutputRefusal(job.pdfFile, *diary, command.force))
        return fail(err, *refused);
    const std::optional<QString> chromium = FindChromium();
    if (!chromium)
        return fail(err, ChromiumMissingText());
    job.root = diary->root;
    job.extension = diary->extension;
    job.pictureFolder = diary->pictureFolder;
    job.options.title = command.title.value_or(diary->frameTitle);
    job.fitPhoto = fitPhoto;
    // The tools are fetched only after every check has passed, so nothing is loaded for a refused
    // book.
    job.pdf = pdfTools ? pdfTools() : nullptr;
    if (!job.pdf)
        return fail(err, QStringLiteral("本を PDF にまとめる部品を読み込めません。画面の部品 "
                                        "libzeruriru4-window.so を実行ファイルと同じフォルダに"
                                        "置いてください。"));
    // Ctrl+C, SIGTERM or SIGHUP end Chromium, remove the drafts and leave the old PDF.
    stopsignals::catchStopSignals();
    const BookResult r = MakeBook(job, *chromium, progressOn(err), stopsignals::stopRequested);
    // The signal's exit code is used only when the book failed; a book that finished despite a
    // signal counts as made.
    if (const int signal = stopsignals::stopSignal(); signal != 0 && !r.ok) {
        fail(err, QString::fromUtf8(stopsignals::stoppedText(signal)));
        return stopsignals::exitCodeFor(signal);
    }
    if (!r.ok)
        return fail(err, r.error);
    // Characters no font has are only a warning; the exit code stays 0.
    if (!r.missing.isEmpty())
        std::fputs(
            ("zeruriru4: " + WithoutControls(MissingCharactersList(r.missing, QStringLiteral("  ")),
                                             ControlsAs::Escapes))
                .toUtf8()
                .constData(),
            err);
    std::fputs((WithoutControls(BookMadeText(r, job.pdfFile), ControlsAs::Escapes) + u'\n')
                   .toUtf8()
                   .constData(),
               out);
    return 0;
}

int RunExportTextCommand(TextExport job, const SearchPlace& place, std::FILE* out, std::FILE* err) {
    if (job.from.isValid() && job.to.isValid() && job.from > job.to)
        return fail(err, QStringLiteral("--from の日付が --to より後です。"));
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    job.root = diary->root;
    job.extension = diary->extension;
    job.diaryDir = diary->diaryDir;
    // The copy takes the photos the pages name, whether the diary is a photo diary now or not.
    job.pictureFolder = diary->photoFolder;
    // Ctrl+C, SIGTERM or SIGHUP end the copy between two files: each file is whole.
    stopsignals::catchStopSignals();
    job.cancelled = stopsignals::stopRequested;
    const TextExportResult r = ExportText(job);
    // A missing photo is reported but does not make the export fail.
    for (const QString& missing : r.missing)
        fail(err, MissingPhotoText(missing));
    // A cancelled copy prints the exporter's error first and then which signal stopped it.
    if (const int signal = stopsignals::stopSignal(); signal != 0 && r.cancelled) {
        fail(err, r.error);
        fail(err, QString::fromUtf8(stopsignals::stoppedText(signal)));
        return stopsignals::exitCodeFor(signal);
    }
    if (!r.ok)
        return fail(err, r.error);
    std::fputs((WithoutControls(TextExportedText(r, job.outDir), ControlsAs::Escapes) + u'\n')
                   .toUtf8()
                   .constData(),
               out);
    return 0;
}
