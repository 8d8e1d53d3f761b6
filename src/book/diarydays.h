#pragma once

#include "diary/daypage.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The day pages of a diary between two dates, read as the editor reads them: what a book or
// a copy of the diary is made of.
struct DiaryDay {
    QDate date;
    QString title, body; // the body's lines joined by "\r\n"
    QString weather;     // a weather name, or empty
    QString photo;       // the photo's file name, or empty for none
};

// Every day from..to (both included; an invalid date leaves that end open) that has a page
// under root ("root/Diary/YYYY_MM/MM_DD.ext"), oldest first. Pages that cannot be read are
// passed over and named in unreadable, when given. only, when not empty: those days alone (the
// days a search found).
QList<DiaryDay> ReadDiaryDays(const QString& root, const QString& extension, const QDate& from,
                              const QDate& to, QStringList* unreadable = nullptr,
                              const QList<QDate>& only = {});
