// Any bytes as a day page: the reader must not crash, and what it reads must be a fixed point
// of saving and reading again.
#include "base/textfile.h"
#include "diary/daypage.h"
#include "fuzzcheck.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = textfile::decode(fuzzBytes(data, size));
    const DayPageContent page = DayPageReader(textfile::splitLines(text));
    // Decoding only ever shortens markup; each line break adds at most one character.
    fuzzCheck(page.body.size() <= 2 * text.size(), "body longer than the page");

    // Save what was read and read it again: the same entry comes back.
    DiaryEntry entry{u"2024/05/06"_s, page.title.value_or(QString()), page.body,
                     page.weather.value_or(QString()), page.photo.value_or(QString())};
    PageSettings settings;
    // A photo name read by the older rules may hold a "/", which no file name does.
    if (page.photo && !page.photo->contains(u'/')) {
        settings.titleDraw = true;
        settings.photoDiary = true;
    }
    const QString saved = DayPageWriter(entry, settings);
    // A literal "&#N;" of a character CP932 lacks, left by decoding an entity, is read by the
    // file layer as its character: such text cannot be saved as it is.
    if (textfile::decode(textfile::encode(saved)) != saved)
        return 0;
    const DayPageContent again =
        DayPageReader(textfile::splitLines(textfile::decode(textfile::encode(saved + u"\r\n"_s))));
    const QString where = u"title ["_s + entry.title + u"] body ["_s + entry.body + u"]"_s;
    fuzzCheck(again.title == entry.title, "title changed on a second read", where);
    fuzzCheck(again.body == entry.body, "body changed on a second read", where);
    fuzzCheck(again.weather.value_or(QString()) == entry.weather,
              "weather changed on a second read", where);
    if (settings.photoDiary && !entry.photo.isEmpty() && entry.photo != u"False"_s)
        fuzzCheck(again.photo == entry.photo, "photo changed on a second read", where);
    return 0;
}
