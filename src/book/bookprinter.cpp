#include "book/bookprinter.h"

#include "base/textfile.h"
#include "book/bookpdf.h"
#include "diary/era.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

std::optional<QString> FindChromium() {
    const QString named = qEnvironmentVariable("CHROMIUM");
    if (!named.isEmpty())
        return QFileInfo(named).isExecutable() ? std::optional<QString>(named) : std::nullopt;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

QString ChromiumMissingText() {
    return QStringLiteral("本を作るには Chromium が必要です。"
                          "パッケージ chromium をインストールしてください"
                          "（sudo apt install chromium）。");
}

bool PrintToPdf(const QString& chromium, const QString& htmlFile, const QString& pdfFile,
                QString* error, const std::function<bool()>& cancelled, QByteArray* output) {
    QTemporaryDir profile;
    if (!profile.isValid()) {
        if (error)
            *error = QStringLiteral("一時フォルダを作れません: ") + profile.errorString();
        return false;
    }
    QStringList args = {
        QStringLiteral("--headless"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-default-apps"),
        QStringLiteral("--disable-breakpad"),
        // Nothing from the network: every name fails to resolve, and no proxy is asked. No
        // script runs: the document's Content-Security-Policy allows none (turning scripts off
        // in Blink's settings stops the headless print itself).
        QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
        QStringLiteral("--proxy-server=127.0.0.1:9"),
        QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--no-pdf-header-footer"),
        QStringLiteral("--print-to-pdf=") + pdfFile,
    };
    // Chromium's sandbox refuses to run as root; anyone else keeps it.
    if (::geteuid() == 0)
        args.prepend(QStringLiteral("--no-sandbox"));
    args.append(QUrl::fromLocalFile(htmlFile).toString(QUrl::FullyEncoded));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Chromium and every process it starts are a process group of their own, ended together;
    // a Ctrl+C in the terminal reaches this program, which ends them and cleans up. Should this
    // program be killed outright, Chromium goes with it.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    // Chromium's own temporary files go inside the profile, removed with it even when
    // Chromium is ended before it can clean up.
    const QString temporary = profile.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    process.setProcessEnvironment(environment);
    process.start(chromium, args);
    if (!process.waitForStarted(15000)) {
        if (error)
            *error = QStringLiteral("Chromium を起動できません: ") + chromium;
        return false;
    }
    const qint64 group = process.processId();
    QElapsedTimer clock;
    clock.start();
    QByteArray said;
    while (!process.waitForFinished(100)) {
        said += process.readAll();
        if ((cancelled && cancelled()) || clock.elapsed() > 600000) {
            const bool byUser = cancelled && cancelled();
            ::kill(pid_t(-group), SIGKILL);
            process.kill();
            process.waitForFinished(5000);
            if (error)
                *error = byUser ? QStringLiteral("取り消しました。")
                                : QStringLiteral("Chromium が 10 分たっても終わりませんでした。");
            if (output)
                *output = said;
            return false;
        }
    }
    // What is left of the group (a helper still closing) goes too.
    ::kill(pid_t(-group), SIGKILL);
    said += process.readAll();
    if (output)
        *output = said;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(pdfFile).isFile() || QFileInfo(pdfFile).size() == 0) {
        if (error)
            *error = QStringLiteral("Chromium が PDF を作れませんでした（終了コード %1）。")
                         .arg(process.exitCode());
        return false;
    }
    return true;
}

QStringList BookFontFamilies() {
    return {QStringLiteral("IPAMincho"), QStringLiteral("IPAGothic")};
}

QString BookMadeText(const BookResult& result, const QString& pdfFile) {
    return QStringLiteral("%1日、%2ページの本を作りました: %3")
        .arg(result.days)
        .arg(result.pages)
        .arg(QDir::toNativeSeparators(QFileInfo(pdfFile).absoluteFilePath()));
}

QString MissingCharactersList(const QList<MissingCharacter>& missing, const QString& indent) {
    QString list =
        QStringLiteral("本のフォントにない文字があります（本では枠で囲んであります）:\n");
    for (const MissingCharacter& m : missing)
        list += indent + MissingCharacterText(m) + u'\n';
    return list;
}

QString BookRangeText(const QDate& first, const QDate& last, bool eraYears) {
    const auto text = [eraYears](const QDate& d) {
        return eraYears ? EraDateText(d)
                        : QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    };
    return text(first) + QStringLiteral("～") + text(last);
}

QSize PhotoBoxAt300Dpi(Paper paper) {
    const PaperSize p = PaperOf(paper);
    const auto pixels = [](double mm) { return int(mm / 25.4 * 300); };
    return {pixels(p.width - p.binding - p.outer), pixels(p.height - p.top - p.bottom)};
}

namespace {

// The file each photo of the book is printed from: the photo itself, or a copy scaled to the
// page at 300 dpi in folder.
QMap<QString, QString> photoFiles(const QList<DiaryDay>& days, const BookJob& job,
                                  const QString& folder, const std::function<bool()>& cancelled) {
    QMap<QString, QString> files;
    const QSizeF room = PictureSizeMm(job.options); // as large as the book sets a picture
    const QSize box(int(room.width() / 25.4 * 300), int(room.height() / 25.4 * 300));
    for (const DiaryDay& d : days) {
        // The day's photo (in a photo diary) and the pictures its body holds.
        QList<BodyPicture> pictures = BodyPictures(d, job.root);
        if (!d.photo.isEmpty() && !job.pictureFolder.isEmpty())
            pictures.prepend({d.photo, job.pictureFolder + u'/' + d.photo});
        for (const auto& [key, source] : std::as_const(pictures)) {
            if (files.contains(key) || !QFileInfo(source).isFile() || (cancelled && cancelled()))
                continue;
            const QString copy = folder + QStringLiteral("/photo%1.jpg").arg(files.size());
            files.insert(key, job.fitPhoto && job.fitPhoto(source, box, copy) ? copy : source);
        }
    }
    return files;
}

} // namespace

namespace {

// One printing of the book: the title page and contents, or the days of a year.
struct PrintJob {
    QList<DiaryDay> days;
    BookOptions options;
    QString html, pdf;
    int weight = 1;                   // its share of the work, for the progress
    int printedFirst = 0;             // the first page number it was printed with; 0: not yet
    QMap<QString, int> printedMonths; // the months' pages its contents were printed with
    bool sheet = false;               // the running heads, laid over the book's pages
    PdfPartInfo info;
    bool ok = false;
    QString error;
    QByteArray output; // what Chromium said
};

// The days in parts of a calendar year each: a part is printed by a Chromium of its own, so
// that no one Chromium holds a long book, and two print at once.
QList<QList<DiaryDay>> yearParts(const QList<DiaryDay>& days) {
    QList<QList<DiaryDay>> parts;
    for (const DiaryDay& d : days) {
        if (parts.isEmpty() || parts.last().last().date.year() != d.date.year())
            parts.append(QList<DiaryDay>());
        parts.last().append(d);
    }
    return parts;
}

QString monthTitle(const QDate& date, bool era) {
    if (era && EraOf(date))
        return EraYearText(date) + QString::number(date.month()) + u'月';
    return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
}

// Each month, under it each day, as the viewer's side bar shows them.
QList<OutlineEntry> bookOutline(const QList<DiaryDay>& days, bool era) {
    QList<OutlineEntry> months;
    for (const DiaryDay& d : days) {
        const QDate first(d.date.year(), d.date.month(), 1);
        if (months.isEmpty() || months.last().destination != MonthId(first))
            months.append({monthTitle(first, era), MonthId(first), {}});
        QString title = era ? EraDateText(d.date)
                            : QStringLiteral("%1月%2日").arg(d.date.month()).arg(d.date.day());
        if (!d.title.isEmpty())
            title += QStringLiteral("　") + d.title;
        months.last().children.append({title, DayId(d.date), {}});
    }
    return months;
}

int workers() {
    return std::clamp(QThread::idealThreadCount(), 1, 2);
}

// Where Chromium's words go when it fails: a file of their own in the temporary folder, named
// in the message (the temporary folder of the book is removed).
QString keepChromiumOutput(const QByteArray& output) {
    const QString file = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("zeruriru4-chromium-%1.log")
                                           .arg(QCoreApplication::applicationPid()));
    if (!textfile::writeBytes(file, output, nullptr, textfile::Durability::Cache))
        return {};
    return file;
}

} // namespace

BookResult MakeBook(const BookJob& job, const QString& chromium,
                    const std::function<void(int, int, const QString&)>& progress,
                    const std::function<bool()>& cancelled) {
    BookResult result;
    const auto stopped = [&] { return cancelled && cancelled(); };
    const auto stop = [&] {
        result.cancelled = true;
        result.error = QStringLiteral("取り消しました。");
        return result;
    };
    // The work in units of about a day each, so that the bar moves evenly on a long range.
    int done = 0, steps = 1;
    QString saying;
    const auto say = [&](const QString& text) {
        if (!text.isEmpty())
            saying = text;
        if (progress)
            progress(std::min(done, steps), steps, saying);
    };
    say(QStringLiteral("日記を読んでいます…"));
    const QList<DiaryDay> days =
        ReadDiaryDays(job.root, job.extension, job.from, job.to, nullptr, job.only);
    if (days.isEmpty()) {
        result.error = QStringLiteral("その範囲には日記がありません。");
        return result;
    }
    result.days = int(days.size());
    if (!job.pdf) {
        result.error = QStringLiteral("本を PDF にまとめる部品（libqpdf）を読み込めません。");
        return result;
    }
    // Every character is looked for in the book's fonts before printing.
    const std::optional<FontCoverage> fonts = FontCoverage::load(BookFontFamilies(), &result.error);
    if (!fonts)
        return result;
    result.missing = MissingCharacters(days, *fonts);
    const auto drawable = [&fonts](char32_t c) { return fonts->covers(c); };
    const QFileInfo target(job.pdfFile);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        result.error =
            QStringLiteral("PDF を書くフォルダがありません: ") + QDir::toNativeSeparators(folder);
        return result;
    }
    // Said before a minute of printing, with the system's reason.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        result.error = QStringLiteral("PDF を書けません: ") +
                       QDir::toNativeSeparators(target.absoluteFilePath()) + u'\n' +
                       textfile::reasonFor(errno);
        return result;
    }
    // Chromium's drafts and profile stay in a folder of this run, removed after; only the
    // finished book goes next to the target, through the one honest write.
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error = QStringLiteral("一時フォルダを作れません: ") + work.errorString();
        return result;
    }
    BookOptions options = job.options;
    if (options.range.isEmpty())
        options.range = BookRangeText(days.first().date, days.last().date, options.eraYears);

    QList<PrintJob> jobs;
    {
        PrintJob front;
        front.days = days;
        front.options = options;
        front.options.body = false;
        front.weight = std::max(1, int(days.size()) / 50);
        jobs.append(front);
    }
    for (const QList<DiaryDay>& part : yearParts(days)) {
        PrintJob body;
        body.days = part;
        body.options = options;
        body.options.front = false;
        body.weight = int(part.size());
        jobs.append(body);
    }
    {
        PrintJob heads;
        heads.days = days;
        heads.options = options;
        heads.options.front = heads.options.body = false;
        heads.sheet = true;
        jobs.append(heads);
    }
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        jobs[i].html = work.filePath(QStringLiteral("part%1.html").arg(i));
        jobs[i].pdf = work.filePath(QStringLiteral("part%1.pdf").arg(i));
    }
    const int photoUnits = job.pictureFolder.isEmpty() ? 0 : std::max(1, result.days / 20);
    const int joinUnits = std::max(1, result.days / 10);
    int printUnits = 0;
    for (const PrintJob& j : jobs)
        printUnits += j.weight;
    // The second round prints the contents with their numbers and, in a book of several parts,
    // the parts whose page numbers were not known the first time.
    const int secondRound = printUnits - (jobs.size() > 3 ? 0 : jobs[1].weight);
    steps = 1 + photoUnits + printUnits + secondRound + joinUnits;
    done = 1;
    if (photoUnits > 0)
        say(QStringLiteral("写真を用意しています…"));
    const QMap<QString, QString> photos = photoFiles(days, job, work.path(), cancelled);
    if (stopped())
        return stop();
    done += photoUnits;

    // Where each part starts in the book: known from the last round, else guessed (the title
    // page and one page of contents; a day a page).
    const auto plan = [&jobs] {
        QList<int> first;
        int page = 1;
        for (const PrintJob& j : std::as_const(jobs)) {
            first.append(page);
            if (j.sheet)
                continue;
            page += j.printedFirst > 0 ? j.info.pages - (j.options.turnPage ? 1 : 0)
                    : j.options.body   ? int(j.days.size())
                                       : 2;
        }
        return first;
    };
    // The page each month starts on, once every part has been printed, with each part starting
    // where first says (a part printed again to number its pages on keeps its layout): where
    // the month's heading is, or its first day's heading when the month's mark lies further on
    // (in vertical writing a section's mark can be set where its box ends, on its last page).
    QMap<QString, QString> sameAs;
    const auto monthPages = [&jobs, &sameAs](const QList<int>& first) {
        QMap<QString, int> pages;
        sameAs.clear();
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            const PrintJob& j = jobs[i];
            if (!j.options.body || j.printedFirst == 0)
                continue;
            const int skip = j.options.turnPage ? 1 : 0;
            const auto inBook = [&](const QString& name) {
                const int local = j.info.destinations.value(name, 0);
                return local > 0 ? first[i] + local - 1 - skip : 0;
            };
            QDate month;
            for (const DiaryDay& d : j.days) {
                const QDate first(d.date.year(), d.date.month(), 1);
                if (first == month)
                    continue;
                month = first;
                const int own = inBook(MonthId(first)), day = inBook(DayId(d.date));
                if (own > 0 && (day == 0 || own <= day)) {
                    pages.insert(MonthId(first), own);
                } else if (day > 0) {
                    pages.insert(MonthId(first), day);
                    sameAs.insert(MonthId(first), DayId(d.date));
                }
            }
        }
        return pages;
    };
    QElapsedTimer clock;
    clock.start();
    // How long a day of the book takes to print: first a guess (a year in six seconds), then
    // what the last part took.
    std::atomic<qint64> msPerUnit = 16;
    for (int round = 0; round < 3; ++round) {
        const QList<int> first = plan();
        bool allKnown = true;
        for (const PrintJob& j : std::as_const(jobs))
            allKnown = allKnown && j.printedFirst > 0;
        const QMap<QString, int> months = allKnown ? monthPages(first) : QMap<QString, int>();
        // The heads are printed once; a part of the days again only to number its pages on
        // from where it now starts; the contents once the months' pages are known.
        QList<int> todo;
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            const PrintJob& j = jobs[i];
            const bool contents = !j.options.body && !j.sheet;
            if (j.printedFirst == 0 || (!j.sheet && j.printedFirst != first[i]) ||
                (contents && allKnown && j.printedMonths != months))
                todo.append(int(i));
        }
        if (todo.isEmpty())
            break;
        if (round > 0) {
            int left = 0;
            for (const int i : std::as_const(todo))
                left += jobs[i].weight;
            steps = done + left + joinUnits;
        }
        QString error;
        for (const int i : std::as_const(todo)) {
            PrintJob& j = jobs[i];
            j.options.firstPage = first[i];
            j.options.turnPage = j.options.body && first[i] % 2 == 0;
            const QString html = j.sheet ? BookHeadsHtml(j.days, j.options)
                                         : BookHtml(j.days, j.options, photos, months, drawable);
            if (!textfile::writeBytes(j.html, html.toUtf8(), &error, textfile::Durability::Cache)) {
                result.error = error;
                return result;
            }
        }
        say(round == 0 ? QStringLiteral("ページを割り付けています…")
                       : QStringLiteral("ページ番号を入れています…"));
        // Two Chromiums at a time, each taking the next part; this thread says how far they are.
        std::atomic_int next = 0, finished = 0;
        std::atomic_bool failed = false;
        // While a part prints: since when (ms of the book's clock, -1 before), and whether it
        // is done.
        std::vector<std::atomic<qint64>> started(size_t(jobs.size()));
        std::vector<std::atomic_bool> over(size_t(jobs.size()));
        for (size_t i = 0; i < started.size(); ++i) {
            started[i] = -1;
            over[i] = false;
        }
        const auto work = [&] {
            for (int k = next++; k < todo.size() && !failed; k = next++) {
                PrintJob& j = jobs[todo[k]];
                started[size_t(todo[k])] = clock.elapsed();
                QFile::remove(j.pdf);
                j.ok = PrintToPdf(
                    chromium, j.html, j.pdf, &j.error, [&] { return failed.load() || stopped(); },
                    &j.output);
                if (j.ok) {
                    const std::optional<PdfPartInfo> info = job.pdf->readPart(j.pdf, &j.error);
                    j.ok = info.has_value();
                    if (info)
                        j.info = *info;
                }
                // A draft cut short by a full temporary folder: that is the reason to say.
                if (!j.ok && !stopped() &&
                    QStorageInfo(QFileInfo(j.pdf).absolutePath()).bytesAvailable() < 1 << 20)
                    j.error = QStringLiteral("一時フォルダに PDF の下書きを書けません: ") +
                              QDir::toNativeSeparators(QDir::tempPath()) + u'\n' +
                              textfile::reasonFor(ENOSPC);
                if (!j.ok)
                    failed = true;
                finished += j.weight;
                const qint64 took = clock.elapsed() - started[size_t(todo[k])];
                if (j.options.body) // the contents' time is mostly Chromium starting
                    msPerUnit = std::max<qint64>(1, took / std::max(1, j.weight));
                over[size_t(todo[k])] = true;
            }
        };
        QList<QThread*> threads;
        for (int t = 0; t < std::min(workers(), int(todo.size())); ++t) {
            threads.append(QThread::create(work));
            threads.last()->start();
        }
        // A part being printed counts as far as the time it has had says, from how long a day
        // took so far, short of its end: the bar moves all along a long range.
        const auto running = [&] {
            int units = 0;
            for (const int i : std::as_const(todo)) {
                const PrintJob& j = jobs[i];
                const qint64 since = started[size_t(i)].load();
                if (since < 0 || over[size_t(i)])
                    continue;
                const double expected = double(msPerUnit.load()) * j.weight;
                const double share = 1 - std::exp(-double(clock.elapsed() - since) / expected);
                units += int(0.95 * j.weight * share);
            }
            return units;
        };
        const int before = done;
        for (QThread* t : std::as_const(threads)) {
            while (!t->wait(200)) {
                if (const int now = before + finished + running(); now > done) {
                    done = now;
                    say({});
                }
            }
            delete t;
        }
        done = std::max(done, before + finished);
        if (stopped())
            return stop();
        for (const int i : std::as_const(todo)) {
            PrintJob& j = jobs[i];
            if (j.ok) {
                j.printedFirst = first[i];
                j.printedMonths = months;
                continue;
            }
            if (j.error.isEmpty())
                continue; // stopped because another part failed
            result.error = j.error;
            if (!j.output.isEmpty()) {
                if (job.verbose)
                    result.error += u'\n' + QString::fromLocal8Bit(j.output).trimmed();
                else if (const QString log = keepChromiumOutput(j.output); !log.isEmpty())
                    result.error += u'\n' + QStringLiteral("Chromium の出力: ") + log;
            }
            return result;
        }
        say({});
    }
    say(QStringLiteral("PDF にまとめています…"));
    QList<PdfPart> parts;
    PdfOverlay heads;
    for (const PrintJob& j : std::as_const(jobs)) {
        if (j.sheet) {
            heads.sheet = j.pdf;
            continue;
        }
        parts.append({j.pdf, j.options.turnPage ? 1 : 0});
        result.pages += j.info.pages - (j.options.turnPage ? 1 : 0);
    }
    heads.pages = RunningHeadPages(days, monthPages(plan()), result.pages);
    QString error;
    const std::optional<QByteArray> bytes =
        job.pdf->join(parts, bookOutline(days, options.eraYears), &error, sameAs, &heads);
    if (stopped())
        return stop();
    if (!bytes || !textfile::writeBytes(target.absoluteFilePath(), *bytes, &error)) {
        result.error = QStringLiteral("PDF を書けませんでした: ") +
                       QDir::toNativeSeparators(target.absoluteFilePath()) + u'\n' + error;
        return result;
    }
    result.bytes = bytes->size();
    done = steps;
    say(QStringLiteral("できました。"));
    result.ok = true;
    return result;
}
