#include "diary/daypage.h"

#include "base/textfile.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

DayPageContent saveAndRead(const DiaryEntry& entry, const PageSettings& settings) {
    return DayPageReader(textfile::splitLines(DayPageWriter(entry, settings) + u"\r\n"_s));
}

// The photo comes back only when the page shows it.
std::optional<QString> shownPhoto(const DiaryEntry& entry, const PageSettings& settings) {
    if (settings.titleDraw && settings.photoDiary && !entry.photo.isEmpty() &&
        entry.photo != u"False"_s)
        return entry.photo;
    return std::nullopt;
}

bool containsAny(const QString& text, std::initializer_list<QStringView> parts,
                 Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    for (QStringView part : parts) {
        if (text.contains(part, cs))
            return true;
    }
    return false;
}

// Text the reader acts on when it comes back from the page: web addresses, image and link
// tags, entities, paragraph and line markup.
bool isMarkupInBody(const QString& line) {
    return containsAny(line, {u"http://", u"https://", u"www.", u"<img", u"<href", u"&lt;", u"&gt;",
                              u"&amp;", u"&quot;", u"&nbsp;", u"<P>", u"<A HREF", u"<BR>", u"</A>",
                              u"</P>", u"<br>", u"</a>", u"</p>"});
}

QString trimSpaces(QString text) {
    while (text.startsWith(u' '))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

class EntryMaker {
public:
    explicit EntryMaker(unsigned seed)
        : m_rng(seed) {}

    int number(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_rng); }
    bool coin() { return number(2) == 1; }

    QString text(const QStringList& pieces, int maxPieces) {
        QString t;
        for (int i = number(maxPieces + 1); i > 0; --i)
            t += pieces[number(int(pieces.size()))];
        return t;
    }

    QString title(bool headerTable) {
        static const QStringList pieces = {
            u"日記"_s,   u"あ"_s,   u"　"_s,  u"\t"_s,    u" "_s,       u"<"_s,
            u">"_s,      u"&"_s,    u"\""_s,  u"-"_s,     u"/"_s,       u"T"_s,
            u"TITLE>"_s, u"BODY"_s, u"IMG"_s, u" SRC="_s, u"/TABLE>"_s, u"&lt;"_s};
        for (;;) {
            const QString t = text(pieces, 10);
            if (containsAny(t, {u"</TITLE>", u"<BODY"}, Qt::CaseInsensitive))
                continue;
            if (headerTable && containsAny(t, {u"</TABLE>", u"IMG SRC="}))
                continue;
            return t;
        }
    }

    QString bodyLine(bool first) {
        static const QStringList pieces = {
            u"日記"_s, u"あ"_s,   u"　"_s,   u"\t"_s,   u" "_s,        u" "_s,
            u"<"_s,    u">"_s,    u"&"_s,    u"\""_s,   u"a"_s,        u"P"_s,
            u"A"_s,    u"img"_s,  u"href"_s, u"HREF"_s, u"BR"_s,       u"/"_s,
            u"lt;"_s,  u"amp;"_s, u"nbsp"_s, u";"_s,    u"www"_s,      u"."_s,
            u"http"_s, u":"_s,    u"-"_s,    u"</"_s,   u"IMG SRC="_s, u"</BODY>"_s};
        for (;;) {
            QString line = text(pieces, 12);
            if (!first)
                line = trimSpaces(line);
            if (first && line.isEmpty())
                continue;
            if (!isMarkupInBody(line))
                return line;
        }
    }

    DiaryEntry entry(bool headerTable) {
        static const QStringList weathers = {
            u"晴れ"_s,       u"曇り"_s, u"晴れ時々曇り"_s, u"曇り時々雨"_s, u"雨のち晴れ"_s,
            u"晴れのち雨"_s, u"雨"_s,   u"雪"_s,           QString(),       u"霧"_s};
        static const QStringList photos = {u"x.jpg"_s, u"写真 1.JPG"_s, u"a&b<c>.png"_s, u"False"_s,
                                           QString()};
        DiaryEntry e;
        e.date = u"%1/%2/%3"_s.arg(1990 + number(40))
                     .arg(1 + number(12), 2, 10, QChar(u'0'))
                     .arg(1 + number(31), 2, 10, QChar(u'0'));
        e.title = title(headerTable);
        // Now and then an empty body, saved as one empty line.
        if (number(20) != 0) {
            QStringList lines = {bodyLine(true)};
            for (int i = number(5); i > 0; --i)
                lines += bodyLine(false);
            e.body = lines.join(u"\r\n"_s);
        }
        e.weather = weathers[number(int(weathers.size()))];
        e.photo = photos[number(int(photos.size()))];
        return e;
    }

    PageSettings settings() {
        static const QStringList sizes = {u"3"_s, u"2.5"_s, u"x"_s, QString(), u"7"_s};
        static const QStringList dirs = {u"pict"_s, QString(), u"写真 集"_s};
        PageSettings s;
        s.backColor = m_rng() & 0xFFFFFF;
        s.textColor = m_rng() & 0xFFFFFF;
        s.titleBack = m_rng() & 0xFFFFFF;
        s.titleColor = m_rng() & 0xFFFFFF;
        s.baseFontSize = sizes[number(int(sizes.size()))];
        s.pictureDir = dirs[number(int(dirs.size()))];
        s.titleDraw = coin();
        s.titlePoint = coin();
        s.photoDiary = coin();
        s.titleFormat = number(4) - 1;
        return s;
    }

private:
    std::mt19937 m_rng;
};

} // namespace

TEST(DayPageRoundTrip, Examples) {
    struct Case {
        const char* name;
        DiaryEntry entry;
        PageSettings settings;
    };
    PageSettings table;
    table.titleDraw = true;
    table.photoDiary = true;
    table.titleFormat = 1;
    PageSettings tableBelow = table;
    tableBelow.titlePoint = true;
    tableBelow.titleFormat = -1;
    const Case cases[] = {
        {"plain", {u"2002/06/14"_s, u"T"_s, u"a\r\nb"_s, u"曇り"_s, u"x.jpg"_s}, {}},
        {"first line with markup characters",
         {u"2002/06/14"_s, u"a<b> & \"c\""_s, u"<a> & \"b\"  \r\n\t x\r\n\r\n"_s, QString(), {}},
         {}},
        {"Japanese with full-width spaces",
         {u"2002/06/14"_s, u"　今日の　日記　"_s, u"　一行目　\r\n二行目\t\r\n　"_s,
          u"雨のち晴れ"_s, u"写真 1.jpg"_s},
         table},
        {"title with < in the header",
         {u"2024/01/02"_s, u"<>"_s, u"<<<<"_s, u"雪"_s, u"a.jpg"_s},
         tableBelow},
        {"body ending in a break", {u"2024/01/02"_s, QString(), u"x\r\n"_s, u"晴れ"_s, {}}, table},
    };
    for (const Case& c : cases) {
        const DayPageContent page = saveAndRead(c.entry, c.settings);
        EXPECT_EQ(page.title, c.entry.title) << c.name;
        EXPECT_EQ(page.body, c.entry.body) << c.name;
        EXPECT_EQ(page.weather, c.entry.weather) << c.name;
        EXPECT_EQ(page.photo, shownPhoto(c.entry, c.settings)) << c.name;
    }
}

// Every entry free of text the reader acts on comes back whole, in every page layout. The
// weather comes back as written, an empty one as an empty name.
TEST(DayPageRoundTrip, GeneratedEntriesComeBackWhole) {
    EntryMaker maker(140614);
    for (int i = 0; i < 5000; ++i) {
        const PageSettings settings = maker.settings();
        const DiaryEntry entry = maker.entry(settings.titleDraw);
        const DayPageContent page = saveAndRead(entry, settings);
        const auto where = [&] {
            return "entry " + std::to_string(i) + ": title [" + entry.title.toStdString() +
                   "] body [" + entry.body.toStdString() + "] table " +
                   std::to_string(settings.titleDraw) + " format " +
                   std::to_string(settings.titleFormat) + " above " +
                   std::to_string(settings.titlePoint) + " photo " +
                   std::to_string(settings.photoDiary) + " [" + entry.photo.toStdString() + "]";
        };
        ASSERT_EQ(page.title, entry.title) << where();
        ASSERT_EQ(page.body, entry.body) << where();
        ASSERT_EQ(page.weather, entry.weather) << where();
        ASSERT_EQ(page.photo, shownPhoto(entry, settings)) << where();
    }
}
