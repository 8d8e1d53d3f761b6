#include "book/textexport.h"

#include "base/textfile.h"
#include "diary/daypage.h"
#include "diary/era.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A body line as Markdown shows it: what would start a heading, a quote, a list or a code
// block at the start of the line is escaped, and so is a backslash or a sign that would mark
// text up; the words stay as typed.
QString markdownLine(const QString& line) {
    QString out;
    out.reserve(line.size() + 8);
    for (const QChar c : line) {
        if (QStringLiteral("\\`*_[]<>#|~").contains(c))
            out += u'\\';
        out += c;
    }
    // A list marker or numbered item at the start of the line.
    qsizetype lead = 0;
    while (lead < out.size() && out[lead] == u' ')
        ++lead;
    if (lead < out.size() && (out[lead] == u'-' || out[lead] == u'+') &&
        (lead + 1 == out.size() || out[lead + 1] == u' '))
        out.insert(lead, u'\\');
    qsizetype digits = lead;
    while (digits < out.size() && out[digits].isDigit() && out[digits].unicode() < 128)
        ++digits;
    if (digits > lead && digits < out.size() && (out[digits] == u'.' || out[digits] == u')'))
        out.insert(digits, u'\\');
    // Four spaces would make a code block: a no-break space keeps the indent as text.
    if (lead >= 4)
        out.replace(0, lead, QString(lead, QChar(0x00A0)));
    return out;
}

QString markdownBody(const QString& body) {
    QString out;
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    // Line breaks as typed: a line followed by another ends with a hard break.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = markdownLine(lines[i]);
        out += line;
        const bool next = i + 1 < lines.size();
        if (next && !line.isEmpty() && !lines[i + 1].isEmpty())
            out += u'\\';
        out += u'\n';
    }
    return out;
}

QString yearFolder(const QDate& d) {
    return QString::number(d.year()).rightJustified(4, u'0');
}

} // namespace

QString DayMarkdown(const DiaryDay& day, const QString& photoLink, int level) {
    QString text = QString(level, u'#') + u' ' + ShownDate(day.date, false);
    if (!day.title.isEmpty())
        text += u' ' + markdownLine(day.title);
    text += QStringLiteral("\n\n");
    if (!day.weather.isEmpty())
        text += QStringLiteral("天気: ") + markdownLine(day.weather) + QStringLiteral("\n\n");
    QString body = day.body;
    while (body.endsWith(QStringLiteral("\r\n")))
        body.chop(2);
    if (!body.isEmpty())
        text += markdownBody(body) + u'\n';
    if (!photoLink.isEmpty())
        text += QStringLiteral("![写真](") +
                LinkFileName(photoLink)
                    .replace(u'(', QStringLiteral("%28"))
                    .replace(u')', QStringLiteral("%29")) +
                QStringLiteral(")\n\n");
    return text;
}

TextExportResult ExportText(const TextExport& job) {
    TextExportResult result;
    const QString out = QDir::cleanPath(QFileInfo(job.outDir).absoluteFilePath());
    // The copy goes elsewhere: nothing of the diary folder changes.
    const auto inside = [&out](const QString& folder) {
        if (folder.isEmpty())
            return false;
        const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        return out == f || out.startsWith(f + u'/');
    };
    if (inside(job.root + QStringLiteral("/Diary")) || inside(job.diaryDir)) {
        result.error =
            QStringLiteral("書き出し先が日記フォルダの中です。日記フォルダの外を選んでください: ") +
            QDir::toNativeSeparators(out);
        return result;
    }
    const QList<DiaryDay> days =
        ReadDiaryDays(job.root, job.extension, job.from, job.to, nullptr, job.only);
    if (days.isEmpty()) {
        result.error = QStringLiteral("その範囲には日記がありません。");
        return result;
    }
    if (!QDir().mkpath(out)) {
        result.error =
            QStringLiteral("書き出し先のフォルダを作れません: ") + QDir::toNativeSeparators(out);
        return result;
    }
    QMap<QString, QString> files; // relative path → text, in order
    QStringList order;
    QMap<QString, QString> copies; // relative path of a photo → its source
    for (const DiaryDay& day : days) {
        const QString year = yearFolder(day.date);
        const QString folder =
            job.perYear ? QString() : year + u'/' + day.date.toString(QStringLiteral("MM"));
        const QString file = job.perYear ? year + QStringLiteral(".md")
                                         : folder + u'/' + year +
                                               day.date.toString(QStringLiteral("-MM-dd")) +
                                               QStringLiteral(".md");
        QString photoLink;
        if (!day.photo.isEmpty() && !job.pictureFolder.isEmpty()) {
            const QString source = job.pictureFolder + u'/' + day.photo;
            const QString name = QFileInfo(day.photo).fileName();
            if (QFileInfo(source).isFile() && !name.isEmpty()) {
                photoLink = name;
                copies.insert(folder.isEmpty() ? name : folder + u'/' + name, source);
            } else {
                result.missing.append(source);
            }
        }
        if (!files.contains(file)) {
            order.append(file);
            files.insert(file, job.perYear ? QStringLiteral("# ") + year + QStringLiteral("年\n\n")
                                           : QString());
        }
        files[file] += DayMarkdown(day, photoLink, job.perYear ? 2 : 1);
        ++result.days;
    }
    for (const QString& file : std::as_const(order)) {
        const QString path = out + u'/' + file;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString text = files.value(file);
        while (text.endsWith(QStringLiteral("\n\n")))
            text.chop(1);
        QString error;
        if (!textfile::writeBytes(path, text.toUtf8(), &error, textfile::Durability::Cache)) {
            result.error = QStringLiteral("書き出せませんでした: ") +
                           QDir::toNativeSeparators(path) + u'\n' + error;
            return result;
        }
        ++result.files;
    }
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        const auto bytes = textfile::readBytes(it.value());
        QString error;
        if (!bytes || !textfile::writeBytes(out + u'/' + it.key(), *bytes, &error,
                                            textfile::Durability::Cache)) {
            result.error = QStringLiteral("写真をコピーできませんでした: ") +
                           QDir::toNativeSeparators(it.value()) + u'\n' + error;
            return result;
        }
    }
    // Each file was replaced whole; the copy is on the disk, all of it, before it is said done.
    const int folder =
        ::open(QFile::encodeName(out).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::syncfs(folder) == 0;
    const int syncError = errno;
    if (folder >= 0)
        ::close(folder);
    if (!synced) {
        result.error = QStringLiteral("書き出したファイルをディスクに書き込めませんでした: ") +
                       QDir::toNativeSeparators(out) + u'\n' + textfile::reasonFor(syncError);
        return result;
    }
    result.ok = true;
    return result;
}

QString TextExportedText(const TextExportResult& result, const QString& outDir) {
    return QStringLiteral("%1日を %2 個のファイルに書き出しました: %3")
        .arg(result.days)
        .arg(result.files)
        .arg(QDir::toNativeSeparators(QDir(outDir).absolutePath()));
}

QString MissingPhotoText(const QString& path) {
    return QStringLiteral("写真が見つかりません: ") + QDir::toNativeSeparators(path);
}
