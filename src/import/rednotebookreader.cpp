/*
 * Reads RedNotebook's month files, named YYYY-MM.txt, into one ImportEntry per day. The path may
 * be one such file or a folder, whose matching files are read in name order. Each file is decoded,
 * parsed with ParseYamlSubset, and read as a map from day numbers to day records, with the year
 * and month taken from the file name. A day's "text" field becomes the body and its images the
 * photos; every other field is either a category listed under the body or, when it has no items, a
 * tag. The first problem ends the read with a message naming the file.
 */
#include "import/importreaders.h"

#include "import/importtext.h"
#include "import/yamlsubset.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

ImportRead ReadRedNotebook(const QString& path) {
    ImportRead read;
    const QFileInfo info(path);
    QStringList files;
    // The whole name must match: four digits, "-", two digits, ".txt".
    static const QRegularExpression monthFile(QStringLiteral("^(\\d{4})-(\\d{2})\\.txt$"));
    if (info.isDir()) {
        // Sorting by name puts the zero-padded months in time order; other files in the folder are
        // passed over without an error.
        for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name))
            if (monthFile.match(name).hasMatch())
                files.append(QDir(path).filePath(name));
        if (files.isEmpty()) {
            read.error = QDir::toNativeSeparators(path) +
                         QStringLiteral(": RedNotebook の月のファイル（YYYY-MM.txt）がありません");
            return read;
        }
    } else {
        // A single file is not filtered here; its name is checked in the loop like every other
        // file.
        files.append(path);
    }
    for (const QString& file : files) {
        const QString where = QDir::toNativeSeparators(file) + QStringLiteral(": ");
        const QRegularExpressionMatch name = monthFile.match(QFileInfo(file).fileName());
        // Year and month are 0 when the name does not match, and the check below also rejects
        // month 00 or 13.
        const int year = name.hasMatch() ? name.captured(1).toInt() : 0;
        const int month = name.hasMatch() ? name.captured(2).toInt() : 0;
        if (!name.hasMatch() || month < 1 || month > 12) {
            read.error = where + QStringLiteral("RedNotebook の月のファイル（YYYY-MM.txt）では"
                                                "ありません");
            return read;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            read.error = where + QStringLiteral("読めません（") + f.errorString() + u'）';
            return read;
        }
        QString why;
        const std::optional<QString> text = DecodeTextFile(f.readAll(), &why);
        if (!text) {
            read.error = where + why;
            return read;
        }
        const std::optional<YamlNode> root = ParseYamlSubset(*text, &why);
        if (!root) {
            read.error = where + QStringLiteral("YAML として読めません（") + why + u'）';
            return read;
        }
        // A file whose YAML is null holds no days and is skipped.
        if (root->kind == YamlNode::Kind::Null)
            continue;
        if (root->kind != YamlNode::Kind::Map) {
            read.error = where + QStringLiteral("日ごとの記録の形ではありません");
            return read;
        }
        // Days come in the order the file lists them, because the parsed map is a list of pairs.
        for (const auto& [key, day] : root->map) {
            bool ok = false;
            const int number = key.toInt(&ok);
            // A key that is not a number becomes day 0, and day 31 in a 30-day month is invalid
            // too; both fail the check below.
            const QDate date(year, month, ok ? number : 0);
            if (!date.isValid() || day.kind != YamlNode::Kind::Map) {
                read.error = where + QStringLiteral("%1: 日の記録の形ではありません").arg(key);
                return read;
            }
            ImportEntry entry;
            entry.date = date;
            entry.file = file;
            QStringList categories;
            for (const auto& [field, content] : day.map) {
                if (field == QStringLiteral("text")) {
                    const PlainText plain = RedNotebookToText(content.scalar);
                    entry.body = plain.text;
                    for (const QString& image : plain.images)
                        entry.photos.append(image);
                } else if (content.kind == YamlNode::Kind::Map && !content.map.isEmpty()) {
                    QStringList items;
                    for (const auto& item : content.map)
                        items.append(item.first);
                    categories.append(field + QStringLiteral(": ") + items.join(u'、'));
                } else {
                    // A category without entries is RedNotebook's tag.
                    entry.tags.append(field);
                }
            }
            // Categories go after the body with a blank line between, one per line: body "Walk"
            // with the category above becomes "Walk\r\n\r\nTodo: a、b".
            if (!categories.isEmpty())
                entry.body += (entry.body.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) +
                              categories.join(QStringLiteral("\r\n"));
            read.entries.append(entry);
        }
    }
    return read;
}
