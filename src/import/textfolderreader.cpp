/*
 * Reads diary text files, plain or Markdown, from one file or from a folder tree, into ImportEntry
 * records. Each file is first tried as this program's own text copy (readCopy), which can hold
 * many days under dated headings; otherwise the file is one day whose date dateOfPath finds in its
 * path, Markdown is converted to text and local images that exist become photos. In a folder,
 * files with a text suffix are gathered from every subfolder and read in path order. A file naming
 * no day is passed over unless its base name is four digits, and the first file that fails ends
 * the read with no entries.
 */
#include "import/importreaders.h"

#include "diary/daypage.h"
#include "import/importtext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString crlf = QStringLiteral("\r\n");

// The suffix is compared in lower case, so "NOTES.TXT" counts as text.
bool isTextName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QStringLiteral("txt") || suffix == QStringLiteral("md") ||
           suffix == QStringLiteral("markdown") || suffix == QStringLiteral("text");
}

// The day a file's path names: "2026-12-14.md", "20261214.txt", "2026_12_14.txt",
// "2026/12/14.txt", "2026/12-14.txt" …; invalid when it names none.
QDate dateOfPath(const QString& relative) {
    // Four digits, then two, then two, each pair optionally preceded by "-", "_" or ".", and not
    // touching other digits: eight digits in a row or separated both match.
    static const QRegularExpression inName(
        QStringLiteral("(?<!\\d)(\\d{4})[-_.]?(\\d{2})[-_.]?(\\d{2})(?!\\d)"));
    // Year folder, then month and day as folder and name or joined by "_" or "-", in the last part
    // of the path.
    static const QRegularExpression inFolders(
        QStringLiteral("(?<!\\d)(\\d{4})/(\\d{1,2})[/_-](\\d{1,2})(?!\\d)[^/]*$"));
    const QString name = QFileInfo(relative).completeBaseName();
    // Only the first match in the base name is tried; if it is not a real date, the folder form is
    // tried next.
    if (const QRegularExpressionMatch m = inName.match(name); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
    }
    QString path = relative;
    // The suffix and its dot are cut off so the day digits end the path for the pattern.
    path.chop(QFileInfo(relative).suffix().size() + 1);
    if (const QRegularExpressionMatch m = inFolders.match(path); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// Undoes the escapes this program's text copy puts before Markdown's signs.
QString unescapeCopy(const QString& line) {
    // A backslash before one of the listed signs is dropped and the sign kept: "\*" gives "*" and
    // "\\" gives "\". A backslash before anything else, or at the end of the line, stays.
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\' && i + 1 < line.size() &&
            QStringLiteral("\\`*_[]<>#|~-+.)").contains(line[i + 1]))
            ++i;
        out += line[i];
    }
    return out;
}

// One body line of the text copy as it was typed: the hard break's backslash dropped, the
// escapes undone, an indent kept with no-break spaces given back as spaces.
QString copyBodyLine(QString line) {
    // Trailing backslashes are counted because an even run is only escaped backslashes, while an
    // odd run ends with the hard-break mark: three become two, which unescapeCopy then turns into
    // one.
    qsizetype backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == u'\\')
        ++backslashes;
    if (backslashes % 2 == 1)
        line.chop(1);
    // Only a run of four or more leading no-break spaces is read as an indent and becomes the same
    // number of plain spaces; a shorter run is left as it is.
    qsizetype lead = 0;
    while (lead < line.size() && line[lead] == QChar(0x00A0))
        ++lead;
    if (lead >= 4)
        line.replace(0, lead, QString(lead, u' '));
    return unescapeCopy(line);
}

// The days of this program's own text copy in one file: each starts with a heading
// "# 2026/12/13 (日) title" ("##" in a year's file); nothing when the file is not one.
std::optional<QList<ImportEntry>> readCopy(const QString& file, const QString& text) {
    // One or two "#", the date with slashes, a weekday in parentheses and an optional title; the
    // weekday is not checked against the date.
    static const QRegularExpression heading(QStringLiteral(
        "^#{1,2} (\\d{4})/(\\d{2})/(\\d{2}) \\((?:月|火|水|木|金|土|日)\\)(?: (.*))?$"));
    // In a year's file the first day heading is taken from two lines below this year heading.
    static const QRegularExpression yearHeading(QStringLiteral("^# \\d{4}年$"));
    static const QRegularExpression photoLine(QStringLiteral("^!\\[写真\\]\\((.*)\\)$"));
    // Splitting on "\n" and dropping a final "\r" accepts both CRLF and LF files.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    qsizetype at = 0;
    if (!lines.isEmpty() && yearHeading.match(lines[0]).hasMatch())
        at = 2;
    // When the first heading is not where it must be, the file is not a copy and the caller reads
    // it as an ordinary day file.
    if (at >= lines.size() || !heading.match(lines[at]).hasMatch())
        return std::nullopt;
    QList<ImportEntry> entries;
    while (at < lines.size()) {
        const QRegularExpressionMatch m = heading.match(lines[at]);
        if (!m.hasMatch())
            return std::nullopt;
        qsizetype end = at + 1;
        while (end < lines.size() && !heading.match(lines[end]).hasMatch())
            ++end;
        QStringList day = lines.mid(at + 1, end - at - 1);
        at = end;
        ImportEntry e;
        e.file = file;
        e.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        e.title = unescapeCopy(m.captured(4));
        // Set even when the heading has no title, so an empty title here is one the copy gave.
        e.titleGiven = true;
        // One blank line after the heading is dropped.
        if (!day.isEmpty() && day.first().isEmpty())
            day.removeFirst();
        // The weather line is taken only when a blank line follows it and its value is one of
        // WeatherNames(); mid(4) skips the four characters of the prefix.
        if (day.size() >= 2 && day[0].startsWith(QStringLiteral("天気: ")) && day[1].isEmpty() &&
            WeatherNames().contains(unescapeCopy(day[0].mid(4)))) {
            e.weather = unescapeCopy(day[0].mid(4));
            day.remove(0, 2);
        }
        // Trailing blank lines are dropped so the photo line, if any, is the last line.
        while (!day.isEmpty() && day.last().isEmpty())
            day.removeLast();
        if (!day.isEmpty()) {
            // Only the last line can be a photo, so each day gets at most one; its name is
            // percent-decoded and placed in the file's folder without checking that it exists.
            if (const QRegularExpressionMatch p = photoLine.match(day.last()); p.hasMatch()) {
                const QString name = QUrl::fromPercentEncoding(p.captured(1).toUtf8());
                e.photos.append(QFileInfo(file).absolutePath() + u'/' + name);
                day.removeLast();
                while (!day.isEmpty() && day.last().isEmpty())
                    day.removeLast();
            }
        }
        // Lines are restored only after the weather and photo lines are removed, so those two are
        // never changed by copyBodyLine.
        for (QString& line : day)
            line = copyBodyLine(line);
        e.body = day.join(crlf);
        entries.append(e);
    }
    return entries;
}

// Adds the file's entries to read and returns true, or sets read->error and returns false.
bool readFile(const QString& file, const QDate& named, ImportRead* read) {
    const QString where = QDir::toNativeSeparators(file) + QStringLiteral(": ");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        read->error = where + QStringLiteral("読めません（") + f.errorString() + u'）';
        return false;
    }
    QString why;
    const std::optional<QString> text = DecodeTextFile(f.readAll(), &why);
    if (!text) {
        read->error = where + why;
        return false;
    }
    // The copy form wins over the file name: a copy yields the days in its headings, whatever it
    // is called.
    if (const auto copy = readCopy(file, *text)) {
        read->entries.append(*copy);
        return true;
    }
    if (!named.isValid()) {
        read->error = where + QStringLiteral("ファイル名から日付がわかりません"
                                             "（2026-12-14.txt のように名付けてください）");
        return false;
    }
    ImportEntry e;
    e.file = file;
    e.date = named;
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QStringLiteral("md") || suffix == QStringLiteral("markdown")) {
        const PlainText plain = MarkdownToText(*text);
        e.body = plain.text;
        for (const QString& image : plain.images) {
            // Links with "://" are skipped; other paths are percent-decoded, taken relative to the
            // file's folder, and kept only when a file is there.
            if (image.contains(QStringLiteral("://")))
                continue;
            const QString path = QDir(QFileInfo(file).absolutePath())
                                     .filePath(QUrl::fromPercentEncoding(image.toUtf8()));
            if (QFileInfo(path).isFile())
                e.photos.append(path);
        }
    } else {
        // A .txt or .text body is only passed through NormalizeLines.
        e.body = NormalizeLines(*text);
    }
    read->entries.append(e);
    return true;
}

} // namespace

ImportRead ReadTextFolder(const QString& path) {
    ImportRead read;
    const QFileInfo info(path);
    if (!info.isDir()) {
        // Only the file name is given, so a lone file gets its day only from the name form and
        // never from folders.
        readFile(info.absoluteFilePath(), dateOfPath(info.fileName()), &read);
        if (!read.error.isEmpty())
            read.entries.clear();
        return read;
    }
    QStringList files;
    // Every file in every subfolder is visited; the suffix filter below keeps the text ones.
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (isTextName(file))
            files.append(file);
    }
    // Sorting by full path puts zero-padded dated names in day order.
    files.sort();
    const QDir base(path);
    for (const QString& file : files) {
        const QString relative = base.relativeFilePath(file);
        const QDate named = dateOfPath(relative);
        // A file that names no day and is no text copy (a README beside the days) is passed
        // over; one that names a day and cannot be read is an error.
        if (!named.isValid() && !QFileInfo(file).completeBaseName().contains(
                                    QRegularExpression(QStringLiteral("^\\d{4}$"))))
            continue;
        if (!readFile(file, named, &read)) {
            read.entries.clear();
            return read;
        }
    }
    // The error is given only when no text file exists; when there are text files but every one is
    // passed over, the result has no error and no entries.
    if (files.isEmpty())
        read.error = QDir::toNativeSeparators(path) +
                     QStringLiteral(": 日付の名前のテキストファイル（.txt、.md）がありません");
    return read;
}
