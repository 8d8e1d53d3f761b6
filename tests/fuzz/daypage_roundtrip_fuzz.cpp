// Any entry in any page layout: saving it and reading the page back through the file layer
// gives the entry again, and saving that gives the same bytes. The input is two bytes of
// layout, then the title, body, photo name, font size and picture folder, separated by 0xFF
// (a byte UTF-8 never holds).
#include "base/textfile.h"
#include "diary/daypage.h"
#include "fuzzcheck.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

const QString kWeathers[] = {u"晴れ"_s,       u"曇り"_s,         u"雨"_s,
                             u"雪"_s,         u"晴れ時々曇り"_s, u"曇り時々雨"_s,
                             u"雨のち晴れ"_s, u"晴れのち雨"_s,   QString()};

// A CR other than in a body line break ends a line in the file.
bool holdsLoneCr(const QString& text, bool crLfAllowed) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && !(crLfAllowed && i + 1 < text.size() && text[i + 1] == u'\n'))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t layout = data[0], choice = data[1];
    QList<QString> fields;
    const QByteArray rest = fuzzBytes(data + 2, size - 2);
    for (const QByteArray& field : rest.split('\xff'))
        fields += QString::fromUtf8(field);
    fields.resize(5);

    DiaryEntry entry{u"2024/05/06"_s, fields[0], fields[1],
                     kWeathers[choice % std::size(kWeathers)], fields[2]};
    PageSettings settings;
    settings.titleDraw = layout & 1;
    settings.titlePoint = layout & 2;
    settings.photoDiary = layout & 4;
    settings.titleFormat = ((layout >> 3) & 3) - 1;
    settings.backColor = 0x123456u * (layout >> 5);
    if (layout & 0x80)
        settings.baseFontSize = fields[3];
    if (choice & 0x80)
        settings.pictureDir = fields[4];

    // The inputs the stored file cannot tell apart.
    if (holdsLoneCr(entry.body, true) || holdsLoneCr(entry.title, false) ||
        holdsLoneCr(entry.photo, false) || holdsLoneCr(settings.baseFontSize, false) ||
        holdsLoneCr(settings.pictureDir, false) || settings.baseFontSize.contains(u"\">"_s))
        return 0;
    // A photo is a file name.
    if (entry.photo.contains(u'/'))
        return 0;
    const QString page = DayPageWriter(entry, settings);
    if (textfile::decode(textfile::encode(page)) != page)
        return 0; // a literal reference to a character CP932 lacks, where text is kept as typed

    const QByteArray bytes = textfile::encode(page + u"\r\n"_s);
    const DayPageContent read = DayPageReader(textfile::splitLines(textfile::decode(bytes)));
    const bool photoShown = settings.titleDraw && settings.photoDiary && !entry.photo.isEmpty() &&
                            entry.photo != u"False"_s;
    const QString where = u"title ["_s + entry.title + u"] body ["_s + entry.body + u"] photo ["_s +
                          entry.photo + u"] size ["_s + settings.baseFontSize + u"] folder ["_s +
                          settings.pictureDir + u"] layout "_s + QString::number(layout);
    fuzzCheck(read.title == entry.title, "title", where);
    fuzzCheck(read.body == entry.body, "body", where);
    fuzzCheck(read.weather == entry.weather, "weather", where);
    fuzzCheck(read.photo == (photoShown ? std::optional(entry.photo) : std::nullopt), "photo",
              where);
    const DiaryEntry again{entry.date, read.title.value_or(QString()), read.body,
                           read.weather.value_or(QString()), read.photo.value_or(QString())};
    fuzzCheck(textfile::encode(DayPageWriter(again, settings) + u"\r\n"_s) == bytes,
              "bytes of a second save", where);
    return 0;
}
