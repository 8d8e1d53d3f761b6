/*
 * Turns read entries into a day-by-day import plan and builds the page text each day would get.
 * PlanImport sorts and groups entries by date, reads any existing page, and calls ImportedPage to
 * learn whether the day is new, appended to or left alone. ImportedPage merges one day's entries
 * into title, body, weather and day photo, and records photo copies through PhotoNames. PhotoNames
 * picks clash-free names in the picture folder and reuses a name whose file already has the same
 * bytes. Planning leaves names unreserved.
 */
#include "import/importplan.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/folderlayout.h"
#include "diary/pagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Pages use CRLF line breaks; entry bodies are split and joined on it.
const QString crlf = QStringLiteral("\r\n");

// DateKey is derived from the "yyyy/MM/dd" text form.
DateKey keyOf(const QDate& date) {
    return DateKeyFromSelectedDate(DateText(date));
}

// The title an entry gives and the body left without it: its own title, or, when the source
// keeps none, the first line of its text.
std::pair<QString, QString> titleAndBody(const ImportEntry& e) {
    QString title = e.title;
    QString body = e.body;
    // Leading blank lines are skipped, the first non-blank line becomes the title and blank lines
    // after it are dropped: "\r\nHello\r\n\r\nWorld" gives title "Hello" and body "World".
    if (title.isEmpty() && !e.titleGiven) {
        QStringList lines = body.split(crlf);
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        if (!lines.isEmpty()) {
            title = lines.takeFirst().trimmed();
            while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
                lines.removeFirst();
        }
        body = lines.join(crlf);
    }
    // The star is added after the title is chosen, so a starred entry without any title gets "★"
    // alone.
    if (e.starred)
        title = QStringLiteral("★") + title;
    return {title, body};
}

QString pictureLine(const QString& pictureDir, const QString& name) {
    // The form the editor's picture command writes.
    return QStringLiteral("<img border=\"0\" src=\"../../") + pictureDir + u'/' +
           LinkFileName(name) + QStringLiteral("\">");
}

bool sameBytes(const QString& a, const QString& b) {
    const QFileInfo ia(a), ib(b);
    // Differing sizes settle the question without reading either file.
    if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size())
        return false;
    return textfile::readBytes(a) == textfile::readBytes(b);
}

void countReferences(const QString& text, ImportPlan* plan) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid surrogate pair is combined into one code point, so a character outside the BMP
        // is counted once; ASCII is never counted.
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        // referencedCount counts every occurrence, while referenced lists each distinct character
        // once: one character three times adds 3 and a single listing.
        if (c >= 0x80 && !textfile::isEncodable(c)) {
            ++plan->referencedCount;
            const QString one = text.mid(i, width);
            if (!plan->referenced.contains(one))
                plan->referenced += one;
        }
        // Skips the low surrogate already consumed.
        i += width - 1;
    }
}

} // namespace

QString DateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

int ImportPlan::count(DayAction action) const {
    return int(std::count_if(days.cbegin(), days.cend(),
                             [action](const DayPlan& d) { return d.action == action; }));
}

QString PhotoNames::nameFor(const QString& source, bool reserve) {
    // A source already given a reserved name keeps it.
    if (const auto it = m_given.constFind(source); it != m_given.cend())
        return *it;
    const QFileInfo info(source);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString name;
    for (int n = 1;; ++n) {
        // The original name first, then stem_2.suffix, stem_3 and so on; completeBaseName keeps
        // inner dots, so "a.tar.gz" goes to "a.tar_2.gz".
        name = n == 1 ? info.fileName() : stem + u'_' + QString::number(n) + suffix;
        if (m_taken.contains(name))
            continue;
        const QString there = m_folder + u'/' + name;
        // A name is free if nothing is there or the file there has the same bytes, so re-importing
        // reuses the earlier copy.
        if (!QFileInfo::exists(there) || sameBytes(source, there))
            break;
    }
    // Without reserve the name is not recorded, so a planning pass does not tie up names.
    if (reserve) {
        m_given.insert(source, name);
        m_taken.insert(name);
    }
    return name;
}

bool PhotoNames::needsCopy(const QString& source, const QString& name) const {
    // No copy is needed when the file already in the folder under that name has identical bytes.
    return !sameBytes(source, m_folder + u'/' + name);
}

QString ImportMarkLine(ImportKind kind) {
    // This mark heads every imported block and is part of the text searched for when detecting an
    // earlier import.
    return QStringLiteral("── ") + ImportKindName(kind) + QStringLiteral(" から ──");
}

std::optional<DayPageContent> ReadDayPage(const ImportTarget& target, const QDate& date,
                                          QByteArray* bytes) {
    const QString path = DayPagePath(target.site.root, keyOf(date), target.site.extension);
    // No page, or a page that cannot be read, both give nothing; bytes is filled only when the
    // caller asks for it.
    if (!fileExists(path))
        return std::nullopt;
    const auto read = textfile::readBytes(path);
    if (!read)
        return std::nullopt;
    if (bytes)
        *bytes = *read;
    return DayPageReader(PageLines(*read));
}

std::optional<DiaryEntry> ImportedPage(const DayPlan& day, ImportKind kind,
                                       const std::optional<DayPageContent>& existing,
                                       const ImportTarget& target, PhotoNames& names,
                                       bool reserveNames,
                                       QList<std::pair<QString, QString>>* copies) {
    // With several entries, each block starts with a heading line of its time and title.
    const bool several = day.entries.size() > 1;
    const QString pageWeather = existing ? existing->weather.value_or(QString()) : QString();
    const QString pagePhoto = existing ? existing->photo.value_or(QString()) : QString();
    // A page photo of "False" counts as no photo.
    const bool photoFree = pagePhoto.isEmpty() || pagePhoto == QLatin1String("False");

    // The day's weather: the first entry's that the palette has, unless the page has one.
    QString weather = existing && !pageWeather.isEmpty() ? pageWeather : QString();
    if (weather.isEmpty())
        for (const ImportEntry& e : day.entries)
            if (!e.weather.isEmpty()) {
                weather = e.weather;
                break;
            }
    QString dayPhoto;
    bool photoSeen = false;
    QStringList blocks;
    QString title;
    for (const ImportEntry& e : day.entries) {
        const auto [entryTitle, body] = titleAndBody(e);
        if (title.isEmpty())
            title = entryTitle;
        QStringList lines;
        // The heading is "09:12 Title", or just the time or just the title when one is missing.
        if (several)
            lines.append(e.time.isEmpty()
                             ? entryTitle
                             : (entryTitle.isEmpty() ? e.time : e.time + u' ' + entryTitle));
        if (!body.isEmpty())
            lines.append(body);
        // A weather the page shows otherwise, or the palette has no picture for, is said.
        if (!e.weather.isEmpty() && e.weather != weather)
            lines.append(QStringLiteral("天気: ") + e.weather);
        if (!e.weatherText.isEmpty())
            lines.append(QStringLiteral("天気: ") + e.weatherText);
        for (const QString& photo : e.photos) {
            // A picture that is not there is named, so that nothing of the entry is lost.
            if (!QFileInfo(photo).isFile()) {
                lines.append(photo);
                continue;
            }
            const QString name = names.nameFor(photo, reserveNames);
            // copies holds each target name once, so a photo shown by several entries is copied
            // once.
            if (copies && names.needsCopy(photo, name) &&
                std::none_of(copies->cbegin(), copies->cend(),
                             [&name](const auto& c) { return c.second == name; }))
                copies->append({photo, name});
            // The first photo of the day is its photo in a photo diary: where the page has
            // none, or has this one from an import before.
            const bool first = !photoSeen;
            photoSeen = true;
            // In a photo diary the day's first photo becomes the page photo; photoSeen is set even
            // when it is not used, so later photos always become picture lines.
            if (target.page.photoDiary && first && (photoFree || name == pagePhoto))
                dayPhoto = name;
            else
                lines.append(pictureLine(target.page.pictureDir, name));
        }
        if (!e.tags.isEmpty()) {
            QStringList tags;
            for (const QString& tag : e.tags)
                tags.append(u'#' + QString(tag).replace(u' ', u'_'));
            lines.append(tags.join(u' '));
        }
        blocks.append(lines.join(crlf));
    }
    // Entries of one day each end with an empty line before the next.
    const QString block = blocks.join(QStringLiteral("\r\n\r\n"));

    DiaryEntry page;
    page.date = DateText(day.date);
    // A new page with neither title nor text is not written.
    if (!existing) {
        if (title.isEmpty() && block.isEmpty())
            return std::nullopt;
        page.title = title;
        page.body = block;
        page.weather = weather;
        page.photo = dayPhoto;
        return page;
    }
    // A page there: the imported text goes below its own, after a line naming the source,
    // unless it is there already (this source imported before, or the page is its text).
    // A lone entry's title is the first line of what is added, the page having its own.
    const QString titled = several || title.isEmpty() ? block
                           : block.isEmpty()          ? title
                                                      : title + crlf + block;
    const QString added = ImportMarkLine(kind) + crlf + titled;
    const QString& body = existing->body;
    // The page counts as this import's text when its title matches and it already holds the block.
    const bool pageIsIt =
        existing->title.value_or(QString()) == title && (block.isEmpty() || body.contains(block));
    if (block.isEmpty() && title.isEmpty())
        return std::nullopt;
    // Finding the mark line with the same text keeps a second run from appending it again.
    if (pageIsIt || body.contains(added))
        return std::nullopt;
    page.title = existing->title.value_or(QString());
    // The added text follows an empty line below the page's own body.
    page.body = body.isEmpty() ? added : body + QStringLiteral("\r\n\r\n") + added;
    page.weather = weather;
    // With no photo chosen from the import, the page keeps its photo.
    page.photo = dayPhoto.isEmpty() ? pagePhoto : dayPhoto;
    return page;
}

ImportPlan PlanImport(const QList<ImportEntry>& entries, ImportKind kind,
                      const ImportTarget& target, ExistingDays existing) {
    ImportPlan plan;
    plan.kind = kind;
    QList<ImportEntry> sorted;
    sorted.reserve(entries.size());
    // Entries without a valid date, or with no title, body or photo, are dropped before grouping.
    for (const ImportEntry& e : entries)
        if (e.date.isValid() && (!e.title.isEmpty() || !e.body.isEmpty() || !e.photos.isEmpty()))
            sorted.append(e);
    // Stable, so entries of equal date and time keep their source order; an empty time sorts
    // before any "HH:mm".
    std::stable_sort(sorted.begin(), sorted.end(), [](const ImportEntry& a, const ImportEntry& b) {
        return a.date != b.date ? a.date < b.date : a.time < b.time;
    });
    plan.entries = int(sorted.size());
    PhotoNames names(target.site.diaryDir + u'/' + target.page.pictureDir);
    // Sorted order puts each date's entries together; the inner loop takes them all as one day.
    for (qsizetype i = 0; i < sorted.size();) {
        DayPlan day;
        day.date = sorted[i].date;
        while (i < sorted.size() && sorted[i].date == day.date)
            day.entries.append(sorted[i++]);
        const QString path = DayPagePath(target.site.root, keyOf(day.date), target.site.extension);
        day.existed = fileExists(path);
        std::optional<DayPageContent> page;
        if (day.existed) {
            ++plan.existingDays;
            page = ReadDayPage(target, day.date);
        }
        QList<std::pair<QString, QString>> copies;
        // Names are not reserved while planning, and copies collects the photos this day would
        // copy.
        const std::optional<DiaryEntry> written =
            ImportedPage(day, kind, page, target, names, false, &copies);
        // The dry-run title comes from the first entry alone, even when the page has a title of
        // its own.
        day.title = titleAndBody(day.entries.first()).first;
        // Nothing to add means skip; alreadyThere marks a day whose page already holds the text.
        if (!written) {
            day.action = DayAction::Skip;
            day.alreadyThere = day.existed;
        } else if (day.existed) {
            // An existing page is appended to or skipped according to --existing.
            day.action = existing == ExistingDays::Append ? DayAction::Append : DayAction::Skip;
        }
        if (day.action != DayAction::Skip) {
            plan.photos += int(copies.size());
            // What the import adds: a new page whole, below a page its added text.
            if (page) {
                // The written body starts with the page's own body, so what follows it is exactly
                // the separator and the added text.
                countReferences(written->body.mid(page->body.size()), &plan);
            } else {
                countReferences(written->title, &plan);
                countReferences(written->body, &plan);
            }
        }
        plan.days.append(day);
    }
    // first and last are left unset when no day was planned.
    if (!plan.days.isEmpty()) {
        plan.first = plan.days.first().date;
        plan.last = plan.days.last().date;
    }
    return plan;
}
