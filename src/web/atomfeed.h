#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The feed of the published diary (Atom 1.0, "atom.xml" in the diary folder), for readers'
// feed programs: the newest days, each with its title, its page's address, its date and the
// beginning of its text. Written only when the site's public address is set; no page of the
// site changes for it.

inline constexpr int FeedDays = 20;
inline constexpr int FeedSummaryLength = 200; // characters

struct FeedDay {
    QDate date;
    QString title, body; // as the reader gives them; the body's lines end in CR LF
};

// The newest count days that have a day page under root, newest first.
QList<FeedDay> NewestDays(const QString& root, const QString& extension, int count = FeedDays);

struct FeedSite {
    QString address; // the public address of the diary folder; "/" is added where missing
    QString title;   // the frame title
    QString extension;
    bool singleSheet = false; // a day's address is then its month sheet's
    int utcOffset = 0;        // seconds east of UTC, for the days' dates
};

// Whether text is a public address a feed can be made for: http or https, with a host.
bool IsFeedAddress(const QString& text);

// The feed, UTF-8: each entry's id is a tag: URI from the address's host and path and the
// day's date, so it never changes for a day; updated is the day at midnight.
QByteArray AtomFeed(const QList<FeedDay>& days, const FeedSite& site);
