// libqpdf without its old PointerHolder: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4

#include "base/textfile.h"
#include "book/bookpdf.h"
#include "book/bookprinter.h"
#include "fakes/filebytes.h"
#include "fakes/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <set>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A PDF as a file: pages (with these contents, uncompressed) under a page tree of two levels,
// named destinations in the catalog's /Dests dictionary and, for the names in treeDests, in a
// /Names tree (the form other writers use). Tagged, as Chromium tags: a document element with
// a paragraph for each page, each page's key into the parent tree.
QByteArray pdfOf(const QList<QByteArray>& contents, const QList<QPair<QByteArray, int>>& dests,
                 const QList<QPair<QByteArray, int>>& treeDests = {}, bool tagged = false) {
    QList<QByteArray> objects; // object n + 1
    const int pagesAt = 2, firstPage = 4;
    const auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
    const auto page = [&](int i) { return ref(firstPage + 2 * i); };
    const int treeAt = firstPage + 2 * int(contents.size()), documentAt = treeAt + 1;
    QByteArray dictDests, treeList;
    for (const auto& [name, index] : dests)
        dictDests += "/" + name + " [" + page(index) + " /XYZ 10 20 null] ";
    for (const auto& [name, index] : treeDests)
        treeList += "(" + name + ") [" + page(index) + " /XYZ 10 20 null] ";
    objects << "<< /Type /Catalog /Pages " + ref(pagesAt) + " /Dests << " + dictDests +
                   ">> /Names << /Dests << /Names [" + treeList + "] >> >>" +
                   (tagged ? " /StructTreeRoot " + ref(treeAt) + " /MarkInfo << /Marked true >>"
                           : QByteArray()) +
                   " >>";
    // The root holds an inner node with the first page, then the other pages.
    QByteArray kids = ref(3);
    for (qsizetype i = 1; i < contents.size(); ++i)
        kids += ' ' + page(int(i));
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " +
                   QByteArray::number(contents.size()) + " >>";
    objects << "<< /Type /Pages /Parent " + ref(pagesAt) + " /Kids [" + page(0) + "] /Count 1 >>";
    for (qsizetype i = 0; i < contents.size(); ++i) {
        objects << "<< /Type /Page /Parent " + ref(i == 0 ? 3 : pagesAt) +
                       " /MediaBox [0 0 200 300] /Contents " + ref(firstPage + 2 * int(i) + 1) +
                       (tagged ? " /StructParents " + QByteArray::number(i) : QByteArray()) + " >>";
        objects << "<< /Length " + QByteArray::number(contents[i].size()) + " >>\nstream\n" +
                       contents[i] + "\nendstream";
    }
    if (tagged) {
        QByteArray kids, nums;
        for (qsizetype i = 0; i < contents.size(); ++i) {
            kids += ref(documentAt + 1 + int(i)) + ' ';
            nums += QByteArray::number(i) + " [" + ref(documentAt + 1 + int(i)) + "] ";
        }
        objects << "<< /Type /StructTreeRoot /K " + ref(documentAt) + " /ParentTree << /Nums [" +
                       nums + "] >> /ParentTreeNextKey " + QByteArray::number(contents.size()) +
                       " >>";
        // A lone kid stands as itself, not in an array, as PDF allows.
        objects << "<< /Type /StructElem /S /Document /P " + ref(treeAt) + " /K " +
                       (contents.size() == 1 ? kids : "[" + kids + "]") + " >>";
        for (qsizetype i = 0; i < contents.size(); ++i)
            objects << "<< /Type /StructElem /S /P /P " + ref(documentAt) + " /Pg " + page(int(i)) +
                           " /K 0 /T (" + QByteArray::number(i) + ") >>";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> places;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        places << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : places)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(BookPdf, GlyphPositionsAreRoundedWithTheRoundingCarriedAlongATextObject) {
    const struct {
        QByteArray content, rounded;
    } rows[] = {
        // Each Td is relative to the one before: the sums are rounded, so the third glyph is
        // where 1.234+0.004+0.004 puts it (1.242 → 1.24), not three roundings away.
        {"BT\n1.234 5.678 Td <01> Tj\n0.004 0.004 Td <02> Tj\n0.004 -0.004 Td <03> Tj\nET",
         "BT\n1.23 5.68 Td <01> Tj\n0.01 0 Td <02> Tj\n0 0 Td <03> Tj\nET"},
        // A new text object or text matrix starts the sums again.
        {"BT 0.006 0 Td ET BT 0.006 0 Td ET", "BT 0.01 0 Td ET BT 0.01 0 Td ET"},
        {"BT 0.006 0 Td 1 0 0 1 5 5 Tm 0.006 0 Td ET", "BT 0.01 0 Td 1 0 0 1 5 5 Tm 0.01 0 Td ET"},
        // Nothing but a Td's two numbers changes: matrices, arrays, strings, other operators.
        {"0.123456 0 0 0.987654 0.5 0.5 cm [(1.23456) 1.23456] TJ 2.345678 TL",
         "0.123456 0 0 0.987654 0.5 0.5 cm [(1.23456) 1.23456] TJ 2.345678 TL"},
        {"BT /F1 12 Tf 3.14159 Td ET", "BT /F1 12 Tf 3.14159 Td ET"}, // one operand: as it is
        {"BT -12.3456 -0.0049 Td ET", "BT -12.35 0 Td ET"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RoundGlyphPositions(row.content), row.rounded) << row.content.toStdString();
}

TEST(BookPdf, DestinationsAreReadFromTheDictionaryAndTheNameTreeAndAPdfCutShortIsRefused) {
    QTemporaryDir dir;
    const QByteArray whole =
        pdfOf({"BT ET", "BT ET", "BT ET"}, {{"m201904", 1}, {"m201905", 2}}, {{"d20190401", 0}});
    const QString file = writeFile(dir, u"a.pdf"_s, whole);
    QString error;
    const std::optional<PdfPartInfo> info = ReadPdfPart(file, &error);
    ASSERT_TRUE(info.has_value()) << error.toStdString();
    EXPECT_EQ(info->pages, 3);
    const QMap<QString, int> expected = {{u"d20190401"_s, 1}, {u"m201904"_s, 2}, {u"m201905"_s, 3}};
    EXPECT_EQ(info->destinations, expected);

    // What a full disk leaves: the start of the file. It is not mended into a shorter book.
    for (const qsizetype size : {qsizetype(0), qsizetype(9), whole.size() / 2, whole.size() - 30}) {
        error.clear();
        EXPECT_FALSE(ReadPdfPart(writeFile(dir, u"cut.pdf"_s, whole.first(size)), &error)) << size;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(BookPdf, PartsAreJoinedWithTheirDestinationsAnOutlinePageLabelsAndObjectStreams) {
    QTemporaryDir dir;
    // The contents, with a stand-in for the month; the month's part, whose first page only
    // turned the spread; a second month.
    const QString front =
        writeFile(dir, u"front.pdf"_s, pdfOf({"BT 1.23456 0 Td ET", "BT ET"}, {{"m202601", 1}}));
    const QString january =
        writeFile(dir, u"jan.pdf"_s,
                  pdfOf({"BT ET", "BT ET", "BT ET"},
                        {{"m202601", 2}, {"d20260101", 1}, {"d20260102", 2}, {"turned", 0}}));
    const QString february =
        writeFile(dir, u"feb.pdf"_s, pdfOf({"BT ET"}, {{"m202602", 0}, {"d20260201", 0}}));
    const QList<OutlineEntry> outline = {
        {u"2026年1月"_s,
         u"m202601"_s,
         {{u"1月1日　元日"_s, u"d20260101"_s, {}}, {u"1月2日"_s, u"d20260102"_s, {}}}},
        {u"2026年2月"_s, u"m202602"_s, {{u"2月1日"_s, u"d20260201"_s, {}}}},
        {u"なし"_s, u"nowhere"_s, {}}, // a name no part has: left out
    };
    QString error;
    const std::optional<QByteArray> joined =
        JoinPdfParts({{front, 0}, {january, 1}, {february, 0}}, outline, &error,
                     {{u"m202602"_s, u"d20260201"_s}});
    ASSERT_TRUE(joined.has_value()) << error.toStdString();
    EXPECT_TRUE(joined->contains("/ObjStm")); // objects packed into object streams

    const QString book = writeFile(dir, u"book.pdf"_s, *joined);
    const std::optional<PdfPartInfo> info = ReadPdfPart(book, &error);
    ASSERT_TRUE(info.has_value()) << error.toStdString();
    EXPECT_EQ(info->pages, 5); // 2 + 3 - 1 turned + 1
    // January's own mark wins over the contents' stand-in; the turned page's name is gone.
    const QMap<QString, int> expected = {{u"m202601"_s, 4},
                                         {u"d20260101"_s, 3},
                                         {u"d20260102"_s, 4},
                                         {u"m202602"_s, 5},
                                         {u"d20260201"_s, 5}};
    EXPECT_EQ(info->destinations, expected);

    QPDF pdf;
    pdf.processMemoryFile("book", joined->constData(), size_t(joined->size()));
    QPDFOutlineDocumentHelper outlines(pdf);
    std::vector<QPDFOutlineObjectHelper> top = outlines.getTopLevelOutlines();
    ASSERT_EQ(top.size(), 2u);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    const auto pageOf = [&pages](QPDFOutlineObjectHelper item) {
        const QPDFObjGen target = item.getDestPage().getObjGen();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].getObjectHandle().getObjGen() == target)
                return int(i) + 1;
        return 0;
    };
    EXPECT_EQ(QString::fromStdString(top[0].getTitle()), u"2026年1月"_s);
    EXPECT_EQ(pageOf(top[0]), 4);
    EXPECT_EQ(top[0].getCount(), -2); // shown closed, two days under it
    std::vector<QPDFOutlineObjectHelper> days = top[0].getKids();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(QString::fromStdString(days[0].getTitle()), u"1月1日　元日"_s);
    EXPECT_EQ(pageOf(days[0]), 3);
    EXPECT_EQ(pageOf(days[1]), 4);
    EXPECT_EQ(pageOf(top[1]), 5);

    QPDFPageLabelDocumentHelper labels(pdf);
    ASSERT_TRUE(labels.hasPageLabels());
    EXPECT_EQ(labels.getLabelForPage(0).getKey("/S").getName(), "/D");
    EXPECT_EQ(labels.getLabelForPage(4).getKey("/St").getIntValue(), 5);
    // The first page's glyph position, rounded on the way.
    std::string first;
    for (QPDFObjectHandle stream : pages[0].getPageContents()) {
        const std::shared_ptr<Buffer> data = stream.getStreamData();
        first.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    EXPECT_NE(first.find("1.23 0 Td"), std::string::npos) << first;

    // A part that cannot be read: no book, and why.
    error.clear();
    EXPECT_FALSE(JoinPdfParts({{front, 0}, {dir.filePath(u"none.pdf"_s), 0}}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Chromium's tags of every part become one tree: the parts' paragraphs under one document
// element in the order of the pages, each page's key into the parent tree leading to its own
// paragraph. A part without tags leaves the book untagged rather than half tagged.
TEST(BookPdf, TheTagsOfThePartsAreJoinedIntoOneTree) {
    QTemporaryDir dir;
    const QString front = writeFile(dir, u"front.pdf"_s, pdfOf({"BT ET"}, {}, {}, true));
    const QString days =
        writeFile(dir, u"days.pdf"_s, pdfOf({"BT ET", "BT ET", "BT ET"}, {}, {}, true));
    QString error;
    const std::optional<QByteArray> joined =
        JoinPdfParts({{front, 0}, {days, 1}}, {}, &error); // the days' first page turned
    ASSERT_TRUE(joined.has_value()) << error.toStdString();
    QPDF pdf;
    pdf.processMemoryFile("book", joined->constData(), size_t(joined->size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 3u);
    QPDFObjectHandle tree = pdf.getRoot().getKey("/StructTreeRoot");
    ASSERT_TRUE(tree.isDictionary());
    QPDFObjectHandle document = tree.getKey("/K");
    ASSERT_TRUE(document.isDictionary());
    EXPECT_EQ(document.getKey("/S").getName(), "/Document");
    // Each paragraph names its page of its part ("0", the front's one; "1", "2" of the days
    // after the turned page, whose own paragraph leads nowhere).
    std::vector<std::string> order;
    for (QPDFObjectHandle kid : document.getKey("/K").getArrayAsVector()) {
        EXPECT_TRUE(kid.getKey("/P").isSameObjectAs(document));
        if (kid.getKey("/Pg").isDictionary())
            order.push_back(kid.getKey("/T").getUTF8Value());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2"}));
    std::map<long long, QPDFObjectHandle> parents;
    QPDFObjectHandle nums = tree.getKey("/ParentTree").getKey("/Nums");
    for (int i = 0; i + 1 < nums.getArrayNItems(); i += 2)
        parents[nums.getArrayItem(i).getIntValue()] = nums.getArrayItem(i + 1);
    EXPECT_EQ(tree.getKey("/ParentTreeNextKey").getIntValue(), 4);
    std::set<long long> keys;
    for (QPDFPageObjectHelper& page : pages) {
        const long long key = page.getObjectHandle().getKey("/StructParents").getIntValue();
        keys.insert(key);
        ASSERT_TRUE(parents.count(key)) << key;
        EXPECT_TRUE(
            parents[key].getArrayItem(0).getKey("/Pg").isSameObjectAs(page.getObjectHandle()))
            << key;
    }
    EXPECT_EQ(keys.size(), 3u);

    const QString plain = writeFile(dir, u"plain.pdf"_s, pdfOf({"BT ET"}, {}));
    const std::optional<QByteArray> mixed = JoinPdfParts({{front, 0}, {plain, 0}}, {}, &error);
    ASSERT_TRUE(mixed.has_value()) << error.toStdString();
    QPDF untagged;
    untagged.processMemoryFile("mixed", mixed->constData(), size_t(mixed->size()));
    EXPECT_FALSE(untagged.getRoot().hasKey("/StructTreeRoot"));
    EXPECT_FALSE(untagged.getRoot().hasKey("/MarkInfo"));
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(untagged).getAllPages())
        EXPECT_FALSE(page.getObjectHandle().hasKey("/StructParents"));
}

namespace {

// A diary of two days for a real book, printed by Chromium.
struct SmallDiary {
    QTemporaryDir root;
    SmallDiary() {
        for (const char* day : {"2026_12/12_01", "2026_12/12_02"}) {
            const QString page = root.filePath(u"Diary/"_s + QLatin1String(day) + u".html"_s);
            QDir().mkpath(QFileInfo(page).path());
            textfile::writeText(page, u"<HTML>\r\n<HEAD>\r\n<TITLE>師走</TITLE>\r\n</HEAD>\r\n"
                                      u"<BODY>\r\n雪が積もった。<BR>\r\n</BODY>\r\n</HTML>"_s);
        }
    }
    BookJob job(const QString& pdf) const {
        BookJob j;
        j.root = root.path();
        j.extension = u".html"_s;
        j.options.title = u"日記"_s;
        j.pdfFile = pdf;
        j.pdf = LinkedPdfTools();
        return j;
    }
};

} // namespace

// The book goes through the one honest write: on a disk with room for less than the book, the
// old PDF stays as it was, nothing else is left there, and the failure says why. A draft cut
// short in a full temporary folder is refused, never put in place of the old book.
TEST(BookPdf, AFullDiskKeepsTheOldBookAndSaysWhy) {
    const std::optional<QString> chromium = FindChromium();
    if (!chromium)
        GTEST_SKIP() << "Chromium is not installed";
    SmallDisk disk(1024), temporary(256);
    if (!disk.available() || !temporary.available())
        GTEST_SKIP() << "mounting a small disk needs root";
    SmallDiary diary;
    const QString old = disk.path() + u"/old.pdf"_s;
    const QByteArray oldBytes = "%PDF-1.4 the book made last year\n" + QByteArray(4000, 'x');
    ASSERT_TRUE(textfile::writeBytes(old, oldBytes));
    // Room for a few kilobytes: what the draft used to be cut to before it replaced the book.
    disk.fill();
    {
        QFile filler(disk.path() + u"/.filler"_s);
        ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - 16384)));
    }
    BookResult r = MakeBook(diary.job(old), *chromium);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(u"ディスクの空き容量が足りません。"_s)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(old)) << r.error.toStdString();
    EXPECT_EQ(fileBytes(old), oldBytes);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({u".filler"_s, u"old.pdf"_s}));

    // Chromium's drafts on a full disk of their own.
    disk.free();
    temporary.fill();
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    r = MakeBook(diary.job(old), *chromium);
    qputenv("TMPDIR", saved);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(u"ディスクの空き容量が足りません。"_s)) << r.error.toStdString();
    EXPECT_EQ(fileBytes(old), oldBytes);
    EXPECT_EQ(
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({u".filler"_s}));
}
