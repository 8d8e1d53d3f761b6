#pragma once

#include "diary/folderlayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Every version of a page the program replaces is kept here first, whole, in the program
// folder (never in the published diary folder), by day and time:
//   History/2002_06/06_14/20261213-061530-123.html   a day page replaced
//   History/2002_06/06_14/20261213-061530-123-unsaved.html   text never saved, kept before
//                                                            it went (a dropped draft, or
//                                                            what a read cleared)
//   History/2002_06/sheet/20261213-061530-123.html   the month sheet
//   History/site/m_02_06.html/20261213-061530-123.html  a made file's conflict copy
// Nothing here is ever deleted by the program.
class PageHistory {
public:
    explicit PageHistory(const QString& programDir);

    QString folder() const { return m_folder; }

    // Keeps bytes as a version of the day; false (with the reason) when they could not be
    // written whole, in which case the page must not be replaced. keptAt: the file written.
    bool keepDay(const DateKey& key, const QByteArray& bytes, const QString& ext,
                 const QDateTime& when, QString* error = nullptr, QString* keptAt = nullptr) const;
    // Keeps text that was never saved, about to be discarded, as a version of the day that
    // says so.
    bool keepUnsavedDay(const DateKey& key, const QByteArray& bytes, const QString& ext,
                        const QDateTime& when, QString* error = nullptr) const;
    bool keepMonthSheet(const QString& year, const QString& month, const QByteArray& bytes,
                        const QString& ext, const QDateTime& when, QString* error = nullptr) const;
    // A made file of the site (calendar page, frame, top page, feed) by its file name.
    bool keepSiteFile(const QString& fileName, const QByteArray& bytes, const QString& ext,
                      const QDateTime& when, QString* error = nullptr,
                      QString* keptAt = nullptr) const;

    struct Version {
        QString path;
        QDateTime time;
        bool unsaved = false; // text that was never a saved page
    };
    // The kept versions of a day, newest first.
    QList<Version> dayVersions(const DateKey& key) const;

private:
    bool keep(const QString& folder, const QByteArray& bytes, const QString& ext,
              const QDateTime& when, QString* error, QString* keptAt = nullptr,
              const QString& mark = QString()) const;

    QString m_folder;
};
