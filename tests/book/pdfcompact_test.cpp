/*
 * Tests CompactPdf and RoundGlyphPositions on PDFs built in memory by pdfOf, in the single-table
 * form that CompactPdf accepts. readPages walks the result's cross-reference table, checks that
 * each entry lands on its object and inflates the page content streams, so a rewrite that shifts
 * bytes without moving the offsets fails. Each refusal row changes one thing in a PDF that the
 * last check accepts as made.
 */
#include "book/pdfcompact.h"

#include <QList>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A zlib stream, as a PDF's Flate filter holds it (qCompress puts the length in front).
QByteArray flate(const QByteArray& data) {
    return qCompress(data, 6).mid(4);
}
// qUncompress reads its first four bytes as a big-endian length, and flate stripped those, so four
// bytes are put back in front of the bare zlib stream.
QByteArray unflate(const QByteArray& data) {
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(1 << 20), sized.data());
    return qUncompress(sized + data);
}

// A PDF of the form Chromium writes: pages whose contents are Flate streams, a font left alone,
// one cross-reference table.
QByteArray pdfOf(const QList<QByteArray>& pageContents, const QByteArray& extraDict = {}) {
    // Objects are numbered from one in list order: catalog 1, page tree 2, font stream 3, page i
    // at 4 + 2i and its content stream at 5 + 2i. readPages counts on this to treat the odd
    // objects from 5 on as content streams; two pages give objects 1 to 7.
    QList<QByteArray> objects;
    objects << "<</Type /Catalog /Pages 2 0 R>>";
    QByteArray kids;
    for (qsizetype i = 0; i < pageContents.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<</Type /Pages /Kids [" + kids + "] /Count " +
                   QByteArray::number(pageContents.size()) + ">>";
    objects << "<</Length1 5 /Filter /FlateDecode /Length " +
                   QByteArray::number(flate("font!").size()) + ">> stream\n" + flate("font!") +
                   "\nendstream";
    for (qsizetype i = 0; i < pageContents.size(); ++i) {
        objects << "<</Type /Page /Parent 2 0 R /Contents " + QByteArray::number(5 + 2 * i) +
                       " 0 R>>";
        const QByteArray packed = flate(pageContents[i]);
        // extraDict goes between the filter and the length, so a row can add a key such as
        // /DecodeParms to each content stream's dictionary.
        objects << "<</Filter /FlateDecode" + extraDict + "\n/Length " +
                       QByteArray::number(packed.size()) + ">> stream\n" + packed + "\nendstream";
    }
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> places;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        places << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, entry 0 being the free head, and /Size
    // counts it too: two pages give Size 8.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : places)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) +
           "\n/Root 1 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF";
    return pdf;
}

// Every entry of the table leads to its object, and the page streams read back.
QList<QByteArray> readPages(const QByteArray& pdf) {
    // The offset is on the line after the last startxref; the 10 skipped bytes are the keyword and
    // its newline.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').value(0).toLongLong();
    EXPECT_TRUE(pdf.mid(xref).startsWith("xref\n0 "));
    const QList<QByteArray> head = pdf.mid(xref).split('\n');
    // head[1] is the subsection line "0 N". Object n's entry is head[2 + n], because head[2] is
    // the free entry 0, and its first 10 characters are the byte offset.
    const int count = head.value(1).split(' ').value(1).toInt();
    QList<QByteArray> pages;
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = head.value(2 + n);
        const qsizetype place = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(place).startsWith(QByteArray::number(n) + " 0 obj"))
            << "object " << n << " is not where the table says";
        const QByteArray object = pdf.mid(place, pdf.indexOf("endobj", place) - place);
        if (n >= 5 && n % 2 == 1) {
            static const QRegularExpression length(QStringLiteral("/Length (\\d+)"));
            const qsizetype size =
                length.match(QString::fromLatin1(object)).captured(1).toLongLong();
            // The data begins 7 bytes past "stream\n". Exactly /Length bytes later the object must
            // read "\nendstream", or the length was written wrong.
            const qsizetype data = object.indexOf("stream\n") + 7;
            EXPECT_EQ(object.mid(data + size, 10), "\nendstream");
            pages << unflate(object.mid(data, size));
        }
    }
    return pages;
}

} // namespace

TEST(PdfCompact, GlyphPositionsAreRoundedWithTheErrorCarriedAlongTheRun) {
    // Each Td is relative, so the running sum of the operands is rounded and each output is the
    // difference of two rounded sums: 6.664, 13.328 and 19.992 round to 6.66, 13.33 and 19.99,
    // which gives steps of 6.66, 6.67 and 6.66.
    const struct {
        QByteArray in, out;
    } rows[] = {
        // a column of glyphs 6.664 apart: the rounding is carried, so the third lands on 19.99
        {"BT\n/F4 10 Tf\n1 0 0 -1 245.57813 35 Tm\n<00D8> Tj\n6.6640625 0 Td <00D6> Tj\n"
         "6.6640625 0 Td <00D8> Tj\n6.6640625 0 Td <00DC> Tj\nET",
         "BT\n/F4 10 Tf\n1 0 0 -1 245.57813 35 Tm\n<00D8> Tj\n6.66 0 Td <00D6> Tj\n"
         "6.67 0 Td <00D8> Tj\n6.66 0 Td <00DC> Tj\nET"},
        // vertical text: negative steps, a small first offset, whole numbers
        {"-1.66499329 -12.7029419 Td <071E> Tj\n0 -13.0003967 Td <0BDF> Tj\n0 -14 Td <0283> Tj",
         "-1.66 -12.7 Td <071E> Tj\n0 -13 Td <0BDF> Tj\n0 -14 Td <0283> Tj"},
        {"0.004 -0.05 Td <01> Tj\n.004 -.0049 Td <02> Tj", "0 -0.05 Td <01> Tj\n0.01 0 Td <02> Tj"},
        // any other line starts again: no carry across it
        {"0.004 0 Td <01> Tj\nET\nBT\n0.004 0 Td <02> Tj",
         "0 0 Td <01> Tj\nET\nBT\n0 0 Td <02> Tj"},
        // what is not a glyph's position is left as it is
        {"1.23456 2.34567 Td\n<0001> Tj\n1.23456 2.34567 Td (a b) Tj\n3.14159 0 0 3.14159 0 0 cm",
         "1.23456 2.34567 Td\n<0001> Tj\n1.23456 2.34567 Td (a b) Tj\n3.14159 0 0 3.14159 0 0 cm"},
        // an inline image's bytes could hold anything: the stream is kept whole
        {"BI\n/W 1 /H 1\nID\n1.23456 0 Td <01> Tj\nEI",
         "BI\n/W 1 /H 1\nID\n1.23456 0 Td <01> Tj\nEI"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RoundGlyphPositions(row.in), row.out) << row.in.constData();
}

TEST(PdfCompact, PagesAreRewrittenAndTheTableLeadsToEveryObject) {
    // The first page's two steps of -13.0003967 sum to -26.0008, which rounds to -26, so both
    // steps come out as -13, as checked below.
    const QList<QByteArray> contents = {
        "BT\n1 0 0 -1 10 20 Tm\n0 -13.0003967 Td <0BDF> Tj\n0 -13.0003967 Td <0BE0> Tj\nET",
        "BT\n1 0 0 -1 10 20 Tm\n-1.66499329 -12.7029419 Td <071E> Tj\nET"};
    const QByteArray pdf = pdfOf(contents);
    const std::optional<QByteArray> compact = CompactPdf(pdf);
    ASSERT_TRUE(compact);
    EXPECT_EQ(readPages(*compact), (QList<QByteArray>{RoundGlyphPositions(contents[0]),
                                                      RoundGlyphPositions(contents[1])}));
    EXPECT_EQ(RoundGlyphPositions(contents[0]),
              "BT\n1 0 0 -1 10 20 Tm\n0 -13 Td <0BDF> Tj\n0 -13 Td <0BE0> Tj\nET");
    // The header's second line is kept byte for byte, while the end gains a newline that pdfOf did
    // not write.
    EXPECT_TRUE(compact->startsWith("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    EXPECT_TRUE(compact->endsWith("%%EOF\n"));
    // Seven objects for two pages plus the free entry give Size 8, and the trailer keeps its own
    // line breaks.
    EXPECT_TRUE(compact->contains("trailer\n<</Size 8\n/Root 1 0 R>>\nstartxref\n"));
    EXPECT_TRUE(compact->contains(flate("font!"))); // a stream that is no page's is kept
}

TEST(PdfCompact, APdfOfAnotherFormIsLeftAsPrinted) {
    const QByteArray page = "BT\n0 -13.0003967 Td <0BDF> Tj\nET";
    // In the table row, object 1 starts at byte 15, after the 9-byte version line and the 6-byte
    // second line, so an offset of 16 points one byte into it.
    const struct {
        const char* what;
        QByteArray pdf;
    } rows[] = {
        {"not a PDF", "<html></html>"},
        {"an object stream", pdfOf({page}).replace("/Type /Pages", "/Type /ObjStm")},
        {"an updated PDF", pdfOf({page}) + "\n1 0 obj\n<<>>\nendobj\n%%EOF"},
        {"a page stream with a second filter", pdfOf({page}, " /DecodeParms <</Predictor 12>>")},
        {"a table that leads nowhere",
         pdfOf({page}).replace("0000000015 00000 n", "0000000016 00000 n")},
        {"cut short", pdfOf({page}).chopped(40)},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(CompactPdf(row.pdf)) << row.what;
    EXPECT_TRUE(CompactPdf(pdfOf({page}))); // as made, it is taken
}
