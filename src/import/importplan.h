#pragma once

#include "diary/daypage.h"
#include "import/importentry.h"
#include "web/siterebuild.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// Where imported days go and how their pages are written: as a save writes them.
struct ImportTarget {
    SiteRebuild site;  // the day pages' root and extension, the calendars, sheets and feed
    PageSettings page; // the day page's look, the picture folder and photo diary mode
};

// What is done with a day that has a page already: the imported text is added below the
// page's own, or the day is left as it is. A page is never overwritten.
enum class ExistingDays { Append, Skip };
enum class DayAction { New, Append, Skip };

struct DayPlan {
    QDate date;
    DayAction action = DayAction::New;
    bool existed = false;       // the day has a page now
    bool alreadyThere = false;  // skipped: the imported text is in the page already
    QString title;              // the title the imported text gives the day
    QList<ImportEntry> entries; // in time order
};

struct ImportPlan {
    ImportKind kind = ImportKind::Text;
    QList<DayPlan> days; // oldest first
    QDate first, last;
    int entries = 0;
    int existingDays = 0; // days of the source that have a page already
    int photos = 0;       // photos that would be copied
    // Characters Shift_JIS lacks, each once, in the order met: kept as "&#N;" in the pages.
    QString referenced;
    int referencedCount = 0; // how many times they occur
    int count(DayAction action) const;
};

// The names photos get in the picture folder: a photo's own file name when that is free, or
// taken by the same bytes already (a second import copies nothing again), otherwise the name
// with "_2", "_3" … before its extension.
class PhotoNames {
public:
    explicit PhotoNames(const QString& pictureFolder)
        : m_folder(pictureFolder) {}
    // The name source gets; reserve: keep it for source, so no other photo gets it.
    QString nameFor(const QString& source, bool reserve);
    // Whether a photo of this name needs copying (it is not there with the same bytes).
    bool needsCopy(const QString& source, const QString& name) const;

private:
    QString m_folder;
    QHash<QString, QString> m_given; // source → name
    QSet<QString> m_taken;
};

// The line that goes before imported text added to a day's own: "── Day One から ──".
QString ImportMarkLine(ImportKind kind);

// The day's page after the import: the page there now (nullopt when none) with the day's
// entries written in or added below; nothing when the page would not change (the text is
// there already). copies receives the photos to copy (source, name in the picture folder).
std::optional<DiaryEntry> ImportedPage(const DayPlan& day, ImportKind kind,
                                       const std::optional<DayPageContent>& existing,
                                       const ImportTarget& target, PhotoNames& names,
                                       bool reserveNames,
                                       QList<std::pair<QString, QString>>* copies = nullptr);

// What importing entries would do, day by day. Reads the pages the days have now, writes
// nothing.
ImportPlan PlanImport(const QList<ImportEntry>& entries, ImportKind kind,
                      const ImportTarget& target, ExistingDays existing);

// The page of a day as the reader gives it back; nothing when there is none or it cannot be
// read.
std::optional<DayPageContent> ReadDayPage(const ImportTarget& target, const QDate& date,
                                          QByteArray* bytes = nullptr);

// "2026/12/14".
QString DateText(const QDate& date);
