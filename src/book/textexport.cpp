#include "book/textexport.h"

#include "base/controlchars.h"
#include "base/textfile.h"
#include "book/outputplace.h"
#include "diary/daypage.h"
#include "diary/era.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A body line as Markdown shows it: what would start a heading, a quote, a list or a code
// block at the start of the line is escaped, and so is a backslash or a sign that would mark
// text up; the words stay as typed.
QString markdownLine(const QString& line) {
    QString out;
    out.reserve(line.size() + 8);
    for (const QChar c : WithoutControls(line, ControlsAs::Replacements)) {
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

// A picture the image command put in the body: its tag, and where it leads.
const QRegularExpression& imageTag() {
    static const QRegularExpression tag(
        QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return tag;
}

// A body line with its pictures as Markdown images: the text around them escaped, each tag
// replaced by the link imageLink gives for its src, or by 〔画像〕 when it gives none.
QString markdownBodyLine(const QString& line, const ImageLink& imageLink) {
    if (!line.contains(u'<'))
        return markdownLine(line);
    QStringList links;
    QString marked;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = imageTag().globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString src = m.hasCaptured(1)   ? m.captured(1)
                            : m.hasCaptured(2) ? m.captured(2)
                                               : m.captured(3);
        const QString link = imageLink ? imageLink(AttributeText(src)) : QString();
        links.append(link.isEmpty() ? QStringLiteral("〔画像〕")
                                    : QStringLiteral("![画像](") +
                                          QString(link)
                                              .replace(u' ', QStringLiteral("%20"))
                                              .replace(u'(', QStringLiteral("%28"))
                                              .replace(u')', QStringLiteral("%29")) +
                                          u')');
        marked += QStringView(line)
                      .sliced(at, m.capturedStart() - at)
                      .toString()
                      .replace(QChar(QChar::ObjectReplacementCharacter),
                               QChar(QChar::ReplacementCharacter));
        marked += QChar(QChar::ObjectReplacementCharacter);
        at = m.capturedEnd();
    }
    if (links.isEmpty())
        return markdownLine(line);
    marked += QStringView(line).sliced(at).toString().replace(
        QChar(QChar::ObjectReplacementCharacter), QChar(QChar::ReplacementCharacter));
    QString out = markdownLine(marked);
    for (const QString& link : std::as_const(links))
        out.replace(out.indexOf(QChar(QChar::ObjectReplacementCharacter)), 1, link);
    return out;
}

QString markdownBody(const QString& body, const ImageLink& imageLink) {
    QString out;
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    // Line breaks as typed: a line followed by another ends with a hard break.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = markdownBodyLine(lines[i], imageLink);
        out += line;
        const bool next = i + 1 < lines.size();
        if (next && !line.isEmpty() && !lines[i + 1].isEmpty())
            out += u'\\';
        out += u'\n';
    }
    return out;
}

// Makes folder and the folders above it; 0, or the errno of the step that failed.
int makeFolders(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return 0;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder)
        if (const int e = makeFolders(parent))
            return e;
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    return QFileInfo(folder).isDir() ? 0 : ENOTDIR;
}

QString yearFolder(const QDate& d) {
    return QString::number(d.year()).rightJustified(4, u'0');
}

} // namespace

QString DayMarkdown(const DiaryDay& day, const QString& photoLink, int level,
                    const ImageLink& imageLink) {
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
        text += markdownBody(body, imageLink) + u'\n';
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
    if (const auto inside =
            InsideDiaryFolderText(out, {job.root + QStringLiteral("/Diary"), job.diaryDir})) {
        result.error = *inside;
        return result;
    }
    const QList<DiaryDay> days =
        ReadDiaryDays(job.root, job.extension, job.from, job.to, nullptr, job.only);
    if (days.isEmpty()) {
        result.error = QStringLiteral("その範囲には日記がありません。");
        return result;
    }
    if (const int e = makeFolders(out)) {
        result.error = QStringLiteral("書き出し先のフォルダを作れません: ") +
                       QDir::toNativeSeparators(out) + u'\n' + SystemWords(e);
        return result;
    }
    if (const auto unwritable = UnwritableFolderText(out)) {
        result.error = *unwritable;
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
        // A picture of the body: the image command's link leads from the day page's month
        // folder, two folders below the diary folder.
        const QString pageFolder = job.diaryDir + QStringLiteral("/Diary/") + year +
                                   day.date.toString(QStringLiteral("_MM"));
        const ImageLink imageLink = [&](const QString& src) -> QString {
            const QUrl url(src);
            if (!url.scheme().isEmpty() && url.scheme().size() > 1)
                return src; // a picture on the web stays where it is
            const QString source =
                QDir::cleanPath(pageFolder + u'/' + FileNameOfLink(QStringView(src)));
            const QString name = QFileInfo(source).fileName();
            // Only pictures of the diary folder are copied, never a file a page made elsewhere
            // points at from outside it.
            if (job.diaryDir.isEmpty() || !InsideDiaryFolderText(source, {job.diaryDir}))
                return {};
            if (name.isEmpty() || !QFileInfo(source).isFile()) {
                result.missing.append(source);
                return {};
            }
            copies.insert(folder.isEmpty() ? name : folder + u'/' + name, source);
            return LinkFileName(name);
        };
        if (!files.contains(file)) {
            order.append(file);
            files.insert(file, job.perYear ? QStringLiteral("# ") + year + QStringLiteral("年\n\n")
                                           : QString());
        }
        files[file] += DayMarkdown(day, photoLink, job.perYear ? 2 : 1, imageLink);
        ++result.days;
    }
    const auto stopped = [&] {
        if (!job.cancelled || !job.cancelled())
            return false;
        result.cancelled = true;
        result.error =
            QStringLiteral("書き出しを中断しました。書き出したファイル: %1").arg(result.files);
        return true;
    };
    for (const QString& file : std::as_const(order)) {
        if (stopped())
            return result;
        const QString path = out + u'/' + file;
        if (const int e = makeFolders(QFileInfo(path).absolutePath())) {
            result.error = QStringLiteral("書き出し先のフォルダを作れません: ") +
                           QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u'\n' +
                           SystemWords(e);
            return result;
        }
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
        if (stopped())
            return result;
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
