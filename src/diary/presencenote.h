#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// While the window is open, a small hidden note in the diary folder says so, one per computer:
// "<diary folder>/.zeruriru4-open-<computer>". A sync engine carries it to the other computers,
// where a window starting on the same diary warns that it is open here too. It is the one file
// the program writes into the diary folder without a save; it is hidden, and never published,
// linked or listed by the site check. Its text: the computer's name and the time it was last
// refreshed (ISO 8601, UTC).
namespace presence {

inline constexpr char notePrefix[] = ".zeruriru4-open-";

// This computer's name as the notes use it: the host name (ZERURIRU4_COMPUTER_NAME when set,
// for two program folders on one machine), made safe for a file name.
QString computerName();
// The note of a computer in the diary folder.
QString notePath(const QString& diaryDir, const QString& computer);

// Writes (or refreshes) this computer's note; false with the reason when it could not be.
bool writeNote(const QString& diaryDir, const QString& computer, const QDateTime& now,
               QString* error = nullptr);
// Removes this computer's note (nothing when it is not there).
void removeNote(const QString& diaryDir, const QString& computer);

struct OtherComputer {
    QString name;
    QDateTime lastSeen; // local time
};
// The notes of other computers seen within freshFor of now, newest first. A note whose text
// cannot be read counts by its file time.
QList<OtherComputer> otherOpenComputers(const QString& diaryDir, const QString& computer,
                                        const QDateTime& now, qint64 freshForSeconds);

// How often an open window refreshes its note, and how long a note counts as fresh: a window
// that crashed or a computer that went to sleep stops warning after a while.
inline constexpr int refreshSeconds = 180;
inline constexpr qint64 freshSeconds = 600;

} // namespace presence
