#include "settings/settingsfile.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace {

const QString lineBreak = QStringLiteral("\r\n");

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// A settings file saved by an editor that ends lines with LF alone still has its keys.
QStringList splitSettingLines(const QString& text) {
    return textfile::splitLines(text, textfile::LoneLineFeed::EndsLine);
}

std::optional<QStringView> headerName(QStringView line) {
    const QStringView text = trimBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.lastIndexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(text.mid(1, close - 1));
}

struct KeyLine {
    QStringView key, value;
    qsizetype equals; // position of the "=" in the line
};

// Only meaningful for lines that are no header.
std::optional<KeyLine> keyLine(QStringView line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return KeyLine{trimBlanks(line.left(equals)), trimBlanks(line.mid(equals + 1)), equals};
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The line index of the first header of this section, or -1.
qsizetype findSection(const QStringList& lines, QStringView section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = headerName(lines.at(i));
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// The index of the next header after this one, or the number of lines.
qsizetype sectionEnd(const QStringList& lines, qsizetype header) {
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (headerName(lines.at(i)))
            return i;
    }
    return lines.size();
}

void applySetting(QStringList& lines, const QString& section, const QString& key,
                  const QString& value) {
    const QString newLine = key + u'=' + value;
    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        lines.append(u'[' + section + u']');
        lines.append(newLine);
        return;
    }
    const qsizetype end = sectionEnd(lines, header);
    qsizetype lastKey = header;
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto found = keyLine(lines.at(i));
        if (!found)
            continue;
        if (sameName(found->key, key)) {
            QString& line = lines[i];
            line = line.left(found->equals + 1) + value;
            return;
        }
        lastKey = i;
    }
    lines.insert(lastKey + 1, newLine);
}

// A line break would end the value's line and start another that reads as a line of its own.
QString singleLine(const QString& value) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'\r' || value.at(i) == u'\n')
            return value.left(i);
    }
    return value;
}

} // namespace

QString ReadSetting(const QString& file, const QString& section, const QString& key,
                    const QString& defaultValue) {
    const auto text = textfile::readText(file);
    if (!text)
        return defaultValue;
    return ReadSettingFromText(*text, section, key, defaultValue);
}

QString ReadSettingFromText(const QString& text, const QString& section, const QString& key,
                            const QString& defaultValue) {
    const QStringList lines = splitSettingLines(text);
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return defaultValue;
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto found = keyLine(lines.at(i));
        if (found && sameName(found->key, key))
            return found->value.toString();
    }
    return defaultValue;
}

bool WriteSetting(const QString& file, const QString& section, const QString& key,
                  const QString& value) {
    return WriteSettings(file, section, {{key, value}});
}

bool WriteSettings(const QString& file, const QString& section,
                   const QList<QPair<QString, QString>>& values, QString* error) {
    QStringList lines;
    if (QFileInfo::exists(file)) {
        // Writing over a file we could not read would throw away every other setting.
        const auto text = textfile::readText(file);
        if (!text) {
            if (error)
                *error = QStringLiteral("今の設定ファイルを読み込めません。");
            return false;
        }
        lines = splitSettingLines(*text);
    }
    for (const auto& [key, value] : values)
        applySetting(lines, section, key, singleLine(value));
    return textfile::writeText(file, lines.join(lineBreak), error);
}

bool MigrateOldSettings(const QString& programDir, const std::function<void()>& announce) {
    const QDir dir(programDir);
    const QString oldPath = dir.filePath(OldSettingsFileName);
    const QString newPath = dir.filePath(SettingsFileName);
    // A current file holds what the user set since; an old file left beside it is never
    // taken over it. Start-up reads the current file under the same test.
    if (!fileExists(oldPath) || fileExists(newPath))
        return false;
    if (announce)
        announce();
    const auto oldText = textfile::readText(oldPath);
    if (!oldText)
        return true;
    // The first line is the old section header; keys and values stay as they were. Lines
    // end as in every settings file, so an old file saved with bare LF keeps its keys.
    QStringList lines{u'[' + SettingsSection + u']', QString()};
    lines += splitSettingLines(*oldText).mid(1);
    // The old file goes only once the new one is whole, so no failure leaves the program
    // without its settings.
    if (!textfile::writeText(newPath, lines.join(lineBreak)))
        return true;
    SetHidden(newPath);
    QFile::remove(oldPath);
    return true;
}

void SetHidden(const QString& path) {
    Q_UNUSED(path);
}
