#include "diary/daypage.h"

#include "base/textfile.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

// Saving an entry and reading the page back gives the entry again, and saving what was read
// gives the same file. Both go through the file layer as a real save and read do: CP932 bytes,
// decoded, cut into lines.
//
// Inputs that stay outside, because the stored file cannot tell them apart:
// - a CR that is not part of a body line break (a lone CR in the body, any CR in the title,
//   the photo name, the picture folder or the font size): the file layer ends a line there;
// - a BaseFontSize holding "\">": the BASEFONT tag then seems to end inside the size;
// - a literal reference "&#N;" to a character CP932 lacks, typed where the page keeps the text
//   as it is (the title, a line holding a web address, the text after an image tag): the file
//   layer reads every such reference as its character.
// The weather is one of the weather palette's names or empty, the only values it takes.

namespace {

struct Stored {
    QByteArray bytes;
    DayPageContent read;
};

Stored saveAndRead(const DiaryEntry& entry, const PageSettings& settings) {
    const QByteArray bytes = textfile::encode(DayPageWriter(entry, settings) + u"\r\n"_s);
    return {bytes, DayPageReader(textfile::splitLines(textfile::decode(bytes)))};
}

// The photo comes back only when the page shows it.
std::optional<QString> shownPhoto(const DiaryEntry& entry, const PageSettings& settings) {
    if (settings.titleDraw && settings.photoDiary && !entry.photo.isEmpty() &&
        entry.photo != u"False"_s)
        return entry.photo;
    return std::nullopt;
}

// Whether the file layer gives back the page text as written: not so when the text holds a
// literal reference to a character CP932 lacks.
bool fileKeepsText(const QString& text) {
    return textfile::decode(textfile::encode(text)) == text;
}

std::string describe(const DiaryEntry& e, const PageSettings& s) {
    return "title [" + e.title.toStdString() + "] body [" + e.body.toStdString() + "] weather [" +
           e.weather.toStdString() + "] photo [" + e.photo.toStdString() + "] table " +
           std::to_string(s.titleDraw) + " format " + std::to_string(s.titleFormat) +
           " title above " + std::to_string(s.titlePoint) + " photo row " +
           std::to_string(s.photoDiary) + " size [" + s.baseFontSize.toStdString() + "] folder [" +
           s.pictureDir.toStdString() + "]";
}

void expectRoundTrip(const DiaryEntry& entry, const PageSettings& settings,
                     const std::string& name) {
    const Stored stored = saveAndRead(entry, settings);
    const DayPageContent& page = stored.read;
    const std::string where = name + ": " + describe(entry, settings);
    EXPECT_EQ(page.title, entry.title) << where;
    EXPECT_EQ(page.body, entry.body) << where;
    EXPECT_EQ(page.weather, entry.weather) << where;
    EXPECT_EQ(page.photo, shownPhoto(entry, settings)) << where;
    const DiaryEntry again{entry.date, page.title.value_or(QString()), page.body,
                           page.weather.value_or(QString()), page.photo.value_or(QString())};
    EXPECT_EQ(textfile::encode(DayPageWriter(again, settings) + u"\r\n"_s), stored.bytes) << where;
}

const QStringList kWeathers = {u"晴れ"_s,       u"曇り"_s,         u"雨"_s,
                               u"雪"_s,         u"晴れ時々曇り"_s, u"曇り時々雨"_s,
                               u"雨のち晴れ"_s, u"晴れのち雨"_s,   QString()};

// Pieces of text that the writer escapes, keeps, or turns into a link, and that the reader
// of hand-written pages would take for markup.
QStringList textPieces() {
    QStringList pieces = {
        u"日記"_s,
        u"あ"_s,
        u"　"_s,
        u"\t"_s,
        u" "_s,
        u"  "_s,
        u"😀"_s,
        u"𠮷"_s,
        u"～"_s,
        u"〜"_s,
        u"①"_s,
        u"髙"_s,
        u"ｱ"_s,
        u"é"_s,
        u"a"_s,
        u"Z"_s,
        u"0"_s,
        u"&lt;"_s,
        u"&gt;"_s,
        u"&amp;"_s,
        u"&amp;amp;"_s,
        u"&quot;"_s,
        u"&nbsp;"_s,
        u"&#12354;"_s,
        u"&#128512;"_s,
        u"&#"_s,
        u"<P>"_s,
        u"</P>"_s,
        u"<p>"_s,
        u"<A HREF"_s,
        u"<A HREF=\""_s,
        u"</A>"_s,
        u"<BR>"_s,
        u"<br>"_s,
        u"<img"_s,
        u"<img src=\"a.jpg\">"_s,
        u"<href"_s,
        u"<IMG SRC="_s,
        u"</BODY>"_s,
        u"</HTML>"_s,
        u"<body"_s,
        u"<TITLE>"_s,
        u"</TITLE>"_s,
        u"<!--"_s,
        u"-->"_s,
        u"<TR>"_s,
        u"</TR>"_s,
        u"</TABLE>"_s,
        u"<BASEFONT SIZE=\"3\">"_s,
        u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\" > "_s,
        u"http://"_s,
        u"https://"_s,
        u"www."_s,
        u"\" target=\"_blank\">"_s,
        u"\n"_s};
    for (char c : std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"))
        pieces += QString(QChar(c));
    return pieces;
}

class EntryMaker {
public:
    explicit EntryMaker(unsigned seed)
        : m_rng(seed) {}

    int number(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_rng); }
    template <typename List> auto pick(const List& list) {
        return list[number(int(std::size(list)))];
    }

    QString text(int maxPieces) {
        static const QStringList pieces = textPieces();
        QString t;
        for (int i = number(maxPieces + 1); i > 0; --i)
            t += pick(pieces);
        return t;
    }

    // Spaces at either end of every line; now and then an empty line.
    QString bodyLine() {
        if (number(6) == 0)
            return QString();
        return QString(number(4), u' ') + text(8) + QString(number(4), u' ');
    }

    DiaryEntry entry(const QString& photo) {
        DiaryEntry e;
        e.date = u"%1/%2/%3"_s.arg(1990 + number(40))
                     .arg(1 + number(12), 2, 10, QChar(u'0'))
                     .arg(1 + number(31), 2, 10, QChar(u'0'));
        e.title = QString(number(3), u' ') + text(8) + QString(number(3), u' ');
        QStringList lines;
        for (int i = number(7); i >= 0; --i)
            lines += bodyLine();
        e.body = lines.join(u"\r\n"_s);
        e.weather = pick(kWeathers);
        e.photo = photo;
        return e;
    }

    PageSettings settings() {
        static const QString sizes[] = {u"3"_s,     u"2.5"_s, u" 7 "_s, u"x"_s, QString(),
                                        u"-1e20"_s, u"4\""_s, u"\""_s,  u">"_s, u"<BR>"_s};
        static const QString folders[] = {u"pict"_s,     QString(),  u"写真 集"_s,  u"a/b"_s,
                                          u"</TABLE>"_s, u"&amp;"_s, u"\"></TD>"_s, u"😀"_s};
        PageSettings s;
        s.backColor = m_rng() & 0xFFFFFF;
        s.textColor = m_rng() & 0xFFFFFF;
        s.titleBack = m_rng() & 0xFFFFFF;
        s.titleColor = m_rng() & 0xFFFFFF;
        s.baseFontSize = pick(sizes);
        s.pictureDir = pick(folders);
        return s;
    }

    QString photoName() {
        static const QString names[] = {u"x.jpg"_s, u"写真 1.JPG"_s, u"a&b<c>\".png"_s, u"😀.jpg"_s,
                                        u"IMG SRC=.jpg"_s};
        return pick(names);
    }

private:
    std::mt19937 m_rng;
};

} // namespace

TEST(DayPageRoundTrip, Examples) {
    struct Case {
        const char* name;
        QString title, body;
    };
    const Case cases[] = {
        {"typed entity", u"&lt;"_s, u"&lt; is less\r\n&amp;amp; &#12354; &nbsp;"_s},
        {"typed markup", u"<P>"_s, u"use <P> tags\r\n<A HREF=\"x\">y</A><BR>\r\n</BODY>"_s},
        {"link line with >", u"a > b"_s, u"a > b http://x\r\nhttps://y"_s},
        {"spaces at both ends of every line", u"  t  "_s,
         u"  first  \r\n  second  \r\n   \r\n  www.x.jp  "_s},
        {"empty lines first and last", QString(), u"\r\n\r\nc\r\n"_s},
        {"link and image tag on one line", u"t"_s,
         u"x\r\nhttp://x.jp/?a=1&b=2 <img src=\"a.jpg\">\r\n<img src=\"b.jpg\"> &lt; x"_s},
        {"text before an image tag", u"t"_s, u"a <b> & \"c\"<img src=\"a.jpg\"> <P> &amp;"_s},
        {"outside CP932", u"𠮷野家😀"_s, u"😀 &#128512;\r\n𠮷"_s},
        {"title holding the body tag and its own end tag", u"<body></TITLE><!--x-->"_s, u"b"_s},
        {"line feed inside a line", u"t"_s, u"a\nb\r\n\n"_s},
    };
    for (const Case& c : cases) {
        for (bool table : {false, true}) {
            PageSettings s;
            s.titleDraw = table;
            s.photoDiary = true;
            s.titleFormat = 1;
            expectRoundTrip({u"2024/05/06"_s, c.title, c.body, u"雨"_s, u"x.jpg"_s}, s, c.name);
        }
    }
}

// Generated entries in every layout of the header table, title format, title position and
// photo row, with and without a photo.
TEST(DayPageRoundTrip, GeneratedEntriesInEveryLayout) {
    EntryMaker maker(20240506);
    for (bool titleDraw : {false, true}) {
        for (int titleFormat : {-1, 0, 1, 2}) {
            for (bool titlePoint : {false, true}) {
                for (bool photoDiary : {false, true}) {
                    for (int photoKind = 0; photoKind < 3; ++photoKind) {
                        for (int i = 0; i < 40; ++i) {
                            PageSettings s = maker.settings();
                            s.titleDraw = titleDraw;
                            s.titleFormat = titleFormat;
                            s.titlePoint = titlePoint;
                            s.photoDiary = photoDiary;
                            const QString photo = photoKind == 0   ? QString()
                                                  : photoKind == 1 ? u"False"_s
                                                                   : maker.photoName();
                            const DiaryEntry entry = maker.entry(photo);
                            if (!fileKeepsText(DayPageWriter(entry, s)))
                                continue; // a literal reference the file layer reads
                            expectRoundTrip(entry, s, "entry " + std::to_string(i));
                            if (testing::Test::HasFailure())
                                return;
                        }
                    }
                }
            }
        }
    }
}

// The inputs named at the top do not come back. Should one start to, it can leave the list.
TEST(DayPageRoundTrip, InputsOutsideTheRoundTrip) {
    PageSettings table;
    table.titleDraw = true;
    table.photoDiary = true;
    const auto read = [](const DiaryEntry& e, const PageSettings& s) {
        return saveAndRead(e, s).read;
    };
    const DiaryEntry plain{u"2024/05/06"_s, u"t"_s, u"a"_s, u"雨"_s, u"x.jpg"_s};

    DiaryEntry loneCr = plain;
    loneCr.body = u"a\rb"_s;
    EXPECT_EQ(read(loneCr, {}).body, u"a\r\nb"_s);
    DiaryEntry crTitle = plain;
    crTitle.title = u"a\rb"_s;
    EXPECT_NE(read(crTitle, {}).title, crTitle.title);

    PageSettings quoteSize;
    quoteSize.baseFontSize = u"3\">"_s;
    EXPECT_NE(read(plain, quoteSize).body, plain.body);

    DiaryEntry reference = plain;
    reference.title = u"&#128512;"_s;
    reference.body = u"http://x/&#128512;"_s;
    const DayPageContent page = read(reference, table);
    EXPECT_EQ(page.title, u"😀"_s);
    EXPECT_EQ(page.body, u"http://x/😀"_s);
    // Escaped text keeps such a reference as typed.
    reference.body = u"&#128512;"_s;
    EXPECT_EQ(read(reference, table).body, u"&#128512;"_s);
}
