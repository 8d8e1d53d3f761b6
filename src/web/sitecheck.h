#pragma once

#include <QList>
#include <QString>

// サイトを確かめる: every link and picture of every page in the diary folder that points inside
// the site is followed as a browser would follow it (its page's encoding and percent-encoding
// taken into account), and each that leads nowhere is listed with why. The month arrows and
// the day links of each calendar page must also lead where they say, and every day page must be
// linked from its month's calendar page. Conflict copies under the site's folder are listed too.

struct BrokenLink {
    QString page;   // relative to the diary folder, "Diary/m_02_06.html"
    QString link;   // as the page has it
    QString reason; // in the program's words
};

struct SiteCheckResult {
    int pages = 0; // pages read
    int links = 0; // links and pictures that point inside the site
    QList<BrokenLink> broken;
};

// The reasons a link is listed.
namespace sitecheck {
inline const QString Missing = QStringLiteral("ファイルがありません");
inline const QString Outside = QStringLiteral("サイトの外を指しています");
inline const QString Absolute =
    QStringLiteral("このコンピューターの中の場所です（公開すると開けません）");
inline const QString Unescaped = QStringLiteral(
    "ファイル名の # ? または空白がエスケープされていません（ブラウザーは別の名前で読みます）");
inline const QString WrongMonth = QStringLiteral("となりの月のカレンダーではありません");
inline const QString WrongDay = QStringLiteral("その日の日記ではありません");
// Not links: a conflict copy a sync engine left in the site (published, it shows an old
// version to readers), listed with the file it is a copy of; a day page its month's calendar
// does not link, listed under the calendar.
inline const QString ConflictCopy =
    QStringLiteral("同期で生まれた競合したコピーです（公開すると古い版が読まれます）");
inline const QString DayNotLinked = QStringLiteral("カレンダーから開けない日記です");
} // namespace sitecheck

// extension: the day pages' (as the frame name gives it), for the calendar pages' names.
SiteCheckResult CheckSite(const QString& diaryDir, const QString& extension);

// One line of the list: "page<TAB>link<TAB>reason".
QString BrokenLinkLine(const BrokenLink& broken);
