#include "book/bookprinter.h"

#include "base/textfile.h"
#include "book/pdfcompact.h"
#include "diary/era.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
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
                QString* error, const std::function<bool()>& cancelled) {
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
        // Nothing from the network: every name fails to resolve, and no proxy is asked. No
        // script runs: the document's Content-Security-Policy allows none (turning scripts off
        // in Blink's settings stops the headless print itself).
        QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
        QStringLiteral("--proxy-server=127.0.0.1:9"),
        QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--no-pdf-header-footer"),
        // A book is read on paper or on a screen, not by structure: its tags would double the
        // file.
        QStringLiteral("--disable-pdf-tagging"),
        QStringLiteral("--print-to-pdf=") + pdfFile,
    };
    // Chromium's sandbox refuses to run as root; anyone else keeps it.
    if (::geteuid() == 0)
        args.prepend(QStringLiteral("--no-sandbox"));
    args.append(QUrl::fromLocalFile(htmlFile).toString(QUrl::FullyEncoded));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(chromium, args);
    if (!process.waitForStarted(15000)) {
        if (error)
            *error = QStringLiteral("Chromium を起動できません: ") + chromium;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    while (!process.waitForFinished(100)) {
        output += process.readAll();
        if ((cancelled && cancelled()) || clock.elapsed() > 600000) {
            const bool byUser = cancelled && cancelled();
            process.kill();
            process.waitForFinished(5000);
            if (error)
                *error = byUser ? QStringLiteral("取り消しました。")
                                : QStringLiteral("Chromium が 10 分たっても終わりませんでした。");
            return false;
        }
    }
    output += process.readAll();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(pdfFile).isFile() || QFileInfo(pdfFile).size() == 0) {
        if (error)
            *error = QStringLiteral("Chromium が PDF を作れませんでした（終了コード %1）。\n")
                         .arg(process.exitCode()) +
                     QString::fromLocal8Bit(output.right(2000)).trimmed();
        return false;
    }
    return true;
}

namespace {

// "N 0 obj" → where its body starts.
QMap<int, qsizetype> objectPlaces(const QByteArray& pdf) {
    QMap<int, qsizetype> places;
    static const QRegularExpression obj(QStringLiteral("(?:^|[\\r\\n])(\\d+) 0 obj\\b"));
    const QString latin = QString::fromLatin1(pdf);
    auto it = obj.globalMatch(latin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        places.insert(m.captured(1).toInt(), m.capturedEnd());
    }
    return places;
}

QByteArray objectText(const QByteArray& pdf, const QMap<int, qsizetype>& places, int number) {
    const qsizetype at = places.value(number, -1);
    if (at < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", at);
    if (end < 0)
        return {};
    // Only within the object: a search for "stream" past its end would cross the whole file
    // for every object without one.
    const QByteArray text = pdf.mid(at, end - at);
    const qsizetype stream = text.indexOf("stream");
    return stream >= 0 ? text.first(stream) : text;
}

QList<int> references(const QByteArray& text) {
    QList<int> refs;
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    auto it = ref.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        refs.append(it.next().captured(1).toInt());
    return refs;
}

QByteArray arrayAfter(const QByteArray& text, const QByteArray& key) {
    const qsizetype at = text.indexOf(key);
    const qsizetype open = at < 0 ? -1 : text.indexOf('[', at);
    const qsizetype close = open < 0 ? -1 : text.indexOf(']', open);
    return close < 0 ? QByteArray() : text.mid(open + 1, close - open - 1);
}

void collectPages(const QByteArray& pdf, const QMap<int, qsizetype>& places, int node,
                  QList<int>& pages, int depth) {
    const QByteArray text = objectText(pdf, places, node);
    if (depth > 32 || text.isEmpty())
        return;
    if (text.contains("/Type /Pages") || text.contains("/Type/Pages")) {
        for (const int kid : references(arrayAfter(text, "/Kids")))
            collectPages(pdf, places, kid, pages, depth + 1);
    } else {
        pages.append(node);
    }
}

} // namespace

QMap<QString, int> NamedDestinationPages(const QByteArray& pdf) {
    QMap<QString, int> found;
    const QMap<int, qsizetype> places = objectPlaces(pdf);
    // The catalog: its page tree and its named destinations.
    int catalog = -1;
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        const QByteArray text = objectText(pdf, places, it.key());
        if (text.contains("/Type /Catalog") || text.contains("/Type/Catalog")) {
            catalog = it.key();
            break;
        }
    }
    if (catalog < 0)
        return found;
    const QByteArray root = objectText(pdf, places, catalog);
    static const QRegularExpression pagesKey(QStringLiteral("/Pages (\\d+) 0 R"));
    static const QRegularExpression destsKey(QStringLiteral("/Dests (\\d+) 0 R"));
    const QRegularExpressionMatch pagesMatch = pagesKey.match(QString::fromLatin1(root));
    const QRegularExpressionMatch destsMatch = destsKey.match(QString::fromLatin1(root));
    if (!pagesMatch.hasMatch() || !destsMatch.hasMatch())
        return found;
    QList<int> pages;
    collectPages(pdf, places, pagesMatch.captured(1).toInt(), pages, 0);
    const QByteArray dests = objectText(pdf, places, destsMatch.captured(1).toInt());
    static const QRegularExpression entry(
        QStringLiteral("/([A-Za-z0-9_.-]+)\\s*\\[\\s*(\\d+) 0 R"));
    auto it = entry.globalMatch(QString::fromLatin1(dests));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype index = pages.indexOf(m.captured(2).toInt());
        if (index >= 0)
            found.insert(m.captured(1), int(index) + 1);
    }
    return found;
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

BookResult MakeBook(const BookJob& job, const QString& chromium,
                    const std::function<void(int, int, const QString&)>& progress,
                    const std::function<bool()>& cancelled) {
    BookResult result;
    const auto say = [&](int step, const QString& text) {
        if (progress)
            progress(step, 5, text);
    };
    say(0, QStringLiteral("日記を読んでいます…"));
    const QList<DiaryDay> days =
        ReadDiaryDays(job.root, job.extension, job.from, job.to, nullptr, job.only);
    if (days.isEmpty()) {
        result.error = QStringLiteral("その範囲には日記がありません。");
        return result;
    }
    result.days = int(days.size());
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
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error = QStringLiteral("一時フォルダを作れません: ") + work.errorString();
        return result;
    }
    BookOptions options = job.options;
    if (options.range.isEmpty())
        options.range = BookRangeText(days.first().date, days.last().date, options.eraYears);
    say(1, QStringLiteral("写真を用意しています…"));
    const QMap<QString, QString> photos = photoFiles(days, job, work.path(), cancelled);
    if (cancelled && cancelled()) {
        result.error = QStringLiteral("取り消しました。");
        return result;
    }
    // First printing: where each month starts. Second: the table of contents says it.
    const QString html = work.filePath(QStringLiteral("book.html"));
    const QString draft = work.filePath(QStringLiteral("draft.pdf"));
    QString error;
    say(2, QStringLiteral("ページを割り付けています…"));
    if (!textfile::writeBytes(html, BookHtml(days, options, photos, {}, drawable).toUtf8(), &error,
                              textfile::Durability::Cache) ||
        !PrintToPdf(chromium, html, draft, &error, cancelled)) {
        result.error = error;
        return result;
    }
    const QMap<QString, int> months =
        NamedDestinationPages(textfile::readBytes(draft).value_or(QByteArray()));
    say(3, QStringLiteral("PDF を作っています…"));
    // Beside its final name, in the same folder, renamed only when whole.
    const QString part =
        folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    if (!textfile::writeBytes(html, BookHtml(days, options, photos, months, drawable).toUtf8(),
                              &error, textfile::Durability::Cache) ||
        !PrintToPdf(chromium, html, part, &error, cancelled)) {
        QFile::remove(part);
        result.error = error;
        return result;
    }
    say(4, QStringLiteral("仕上げています…"));
    auto bytes = textfile::readBytes(part);
    QFile::remove(part);
    if (bytes)
        bytes = CompactPdf(*bytes).value_or(*bytes);
    if (!bytes || !textfile::writeBytes(target.absoluteFilePath(), *bytes, &error)) {
        result.error = QStringLiteral("PDF を書けませんでした: ") +
                       QDir::toNativeSeparators(target.absoluteFilePath()) + u'\n' + error;
        return result;
    }
    static const QRegularExpression count(QStringLiteral("/Type\\s*/Page\\b"));
    result.pages = int(QString::fromLatin1(*bytes).count(count));
    say(5, QStringLiteral("できました。"));
    result.ok = true;
    return result;
}
