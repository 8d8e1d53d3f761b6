// libqpdf without its old PointerHolder: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4

#include "book/bookpdf.h"

#include <QFile>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_QPDFTokenizer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFNumberTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// A number in hundredths as PDF writes it: "-13.53", "0.05", "12", "0".
std::string hundredths(long long n) {
    std::string out;
    if (n < 0)
        out += '-';
    const long long a = n < 0 ? -n : n;
    out += std::to_string(a / 100);
    if (const long long rest = a % 100; rest != 0) {
        out += '.';
        out += char('0' + rest / 10);
        if (rest % 10 != 0)
            out += char('0' + rest % 10);
    }
    return out;
}

bool isNumber(const QPDFTokenizer::Token& t) {
    return t.getType() == QPDFTokenizer::tt_integer || t.getType() == QPDFTokenizer::tt_real;
}

// Rounds the operands of every Td to hundredths, carrying what the rounding moved into the next
// one, so that a glyph is never more than half a hundredth from where Chromium put it. A text
// object (BT) or a new text matrix (Tm) starts the sums again; everything else passes as it is.
class GlyphRounder : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(const QPDFTokenizer::Token& token) override {
        const auto type = token.getType();
        if (type != QPDFTokenizer::tt_word) {
            m_pending.push_back(token);
            return;
        }
        const std::string& op = token.getValue();
        if (op == "Td" && roundPending()) {
            writeToken(token);
            return;
        }
        flush();
        writeToken(token);
        if (op == "BT" || op == "Tm") {
            m_x = m_y = 0;
            m_roundedX = m_roundedY = 0;
        }
    }
    void handleEOF() override { flush(); }

private:
    void flush() {
        for (const QPDFTokenizer::Token& t : m_pending)
            writeToken(t);
        m_pending.clear();
    }
    // The two numbers waiting for Td, written rounded; false (nothing written) when they are not
    // two numbers.
    bool roundPending() {
        std::vector<const QPDFTokenizer::Token*> operands;
        for (const QPDFTokenizer::Token& t : m_pending) {
            if (t.getType() == QPDFTokenizer::tt_space)
                continue;
            if (!isNumber(t))
                return false;
            operands.push_back(&t);
        }
        if (operands.size() != 2)
            return false;
        bool okX = false, okY = false;
        const double dx = QByteArray::fromStdString(operands[0]->getValue()).toDouble(&okX);
        const double dy = QByteArray::fromStdString(operands[1]->getValue()).toDouble(&okY);
        if (!okX || !okY)
            return false;
        // Whitespace before the operands stays (a line break after the previous operator).
        if (!m_pending.empty() && m_pending.front().getType() == QPDFTokenizer::tt_space)
            writeToken(m_pending.front());
        m_x += dx;
        m_y += dy;
        const long long nx = std::llround(m_x * 100), ny = std::llround(m_y * 100);
        write(hundredths(nx - m_roundedX) + ' ' + hundredths(ny - m_roundedY) + ' ');
        m_roundedX = nx;
        m_roundedY = ny;
        m_pending.clear();
        return true;
    }

    std::vector<QPDFTokenizer::Token> m_pending;
    double m_x = 0, m_y = 0;
    long long m_roundedX = 0, m_roundedY = 0;
};

std::unique_ptr<QPDF> openPdf(const QString& file) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    // A PDF cut short (a full disk) is refused, never mended into a book with pages missing.
    pdf->setAttemptRecovery(false);
    pdf->processFile(QFile::encodeName(file).constData());
    return pdf;
}

// Every named destination of a PDF, as its name and its destination array: the catalog's
// /Dests dictionary (what Chromium writes) and the /Names tree.
std::map<std::string, QPDFObjectHandle> namedDestinations(QPDF& pdf) {
    std::map<std::string, QPDFObjectHandle> found;
    QPDFObjectHandle root = pdf.getRoot();
    const auto take = [&found](const std::string& name, QPDFObjectHandle dest) {
        if (dest.isDictionary())
            dest = dest.getKey("/D");
        if (dest.isArray() && dest.getArrayNItems() > 0)
            found[name] = dest;
    };
    if (QPDFObjectHandle dests = root.getKey("/Dests"); dests.isDictionary())
        for (const auto& [key, value] : dests.getDictAsMap())
            take(key.substr(1), value);
    if (QPDFObjectHandle names = root.getKey("/Names"); names.isDictionary()) {
        if (QPDFObjectHandle tree = names.getKey("/Dests"); tree.isDictionary()) {
            QPDFNameTreeObjectHelper helper(tree, pdf);
            for (const auto& [key, value] : helper.getAsMap())
                take(key, value);
        }
    }
    return found;
}

std::map<QPDFObjGen, int> pageIndexes(const std::vector<QPDFPageObjectHelper>& pages) {
    std::map<QPDFObjGen, int> index;
    for (size_t i = 0; i < pages.size(); ++i)
        index[pages[i].getObjectHandle().getObjGen()] = int(i);
    return index;
}

QString what(const std::exception& e) {
    return QString::fromStdString(e.what());
}

} // namespace

std::optional<PdfPartInfo> ReadPdfPart(const QString& file, QString* error) {
    try {
        const std::unique_ptr<QPDF> pdf = openPdf(file);
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        const std::map<QPDFObjGen, int> index = pageIndexes(pages);
        PdfPartInfo info;
        info.pages = int(pages.size());
        for (auto [name, dest] : namedDestinations(*pdf)) {
            QPDFObjectHandle page = dest.getArrayItem(0);
            if (const auto at = index.find(page.getObjGen());
                page.isIndirect() && at != index.end())
                info.destinations.insert(QString::fromStdString(name), at->second + 1);
        }
        if (info.pages == 0) {
            if (error)
                *error = QStringLiteral("PDF にページがありません: ") + file;
            return std::nullopt;
        }
        return info;
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("PDF を読めません: ") + what(e);
        return std::nullopt;
    }
}

QByteArray RoundGlyphPositions(const QByteArray& content) {
    Pl_Buffer buffer("rounded");
    GlyphRounder rounder;
    Pl_QPDFTokenizer tokenizer("rounding", &rounder, &buffer);
    tokenizer.write(reinterpret_cast<const unsigned char*>(content.constData()),
                    size_t(content.size()));
    tokenizer.finish();
    const std::shared_ptr<Buffer> out = buffer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
}

namespace {

// A destination array of another PDF, leading to page in this one.
QPDFObjectHandle destinationTo(QPDFObjectHandle page, QPDFObjectHandle foreign) {
    // (QPDFObjectHandle is a handle: its readers are not const.)
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    dest.appendItem(page);
    for (int i = 1; i < foreign.getArrayNItems(); ++i) {
        QPDFObjectHandle item = foreign.getArrayItem(i);
        // Only plain values (a fit's name, coordinates): read again, so that nothing of the
        // other PDF is shared.
        dest.appendItem(item.isIndirect() ? QPDFObjectHandle::newNull()
                                          : QPDFObjectHandle::parse(item.unparse()));
    }
    return dest;
}

// The entries as linked outline items under parent; how many items are open below parent.
int addOutline(QPDF& pdf, QPDFObjectHandle parent, const QList<OutlineEntry>& entries,
               const std::map<std::string, QPDFObjectHandle>& dests) {
    QPDFObjectHandle first, last;
    int count = 0;
    for (const OutlineEntry& e : entries) {
        const auto dest = dests.find(e.destination.toStdString());
        if (dest == dests.end())
            continue;
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(e.title.toStdString()));
        item.replaceKey("/Parent", parent);
        item.replaceKey("/Dest", QPDFObjectHandle(dest->second).shallowCopy());
        if (const int below = addOutline(pdf, item, e.children, dests); below > 0)
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(-below)); // shown closed
        if (last.isInitialized()) {
            last.replaceKey("/Next", item);
            item.replaceKey("/Prev", last);
        } else {
            first = item;
        }
        last = item;
        ++count;
    }
    if (first.isInitialized()) {
        parent.replaceKey("/First", first);
        parent.replaceKey("/Last", last);
    }
    return count;
}

// Draws page sheetPages[i] of sheet (1 for its first; 0: none) over page i of the book, as a
// form of its own: the sheet's fonts and resources come along once, whichever pages use them.
void layOver(QPDF& book, const std::vector<QPDFPageObjectHelper>& pages, QPDF& sheet,
             const QList<int>& sheetPages) {
    const std::vector<QPDFPageObjectHelper> from = QPDFPageDocumentHelper(sheet).getAllPages();
    std::map<int, QPDFObjectHandle> forms;
    for (size_t i = 0; i < pages.size() && i < size_t(sheetPages.size()); ++i) {
        const int n = sheetPages[qsizetype(i)];
        if (n <= 0 || size_t(n) > from.size())
            continue;
        QPDFObjectHandle& form = forms[n];
        if (!form.isInitialized())
            form = book.copyForeignObject(
                QPDFPageObjectHelper(from[size_t(n - 1)]).getFormXObjectForPage());
        QPDFPageObjectHelper page = pages[i];
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        xobjects =
            xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
        int suffix = 0;
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        xobjects.replaceKey(name, form);
        resources.replaceKey("/XObject", xobjects);
        // The page's own drawing in a state of its own, then the sheet's page where it stands.
        page.addPageContents(QPDFObjectHandle::newStream(&book, "q\n"), true);
        // Marked as an artifact: a reader of the tags reads the page's text, not its furniture.
        page.addPageContents(
            QPDFObjectHandle::newStream(
                &book,
                "\nQ\n/Artifact BMC\n" +
                    page.placeFormXObject(form, name, page.getMediaBox().getArrayAsRectangle()) +
                    "\nEMC\n"),
            false);
    }
}

// Every page's glyph positions rounded (RoundGlyphPositions), on both cores: a batch of pages'
// drawings at a time is read here (a QPDF is read by one thread), rounded by two threads, and
// each page's drawing put back as one stream.
void roundGlyphs(QPDF& book, std::vector<QPDFPageObjectHelper> pages) {
    constexpr size_t batch = 64;
    for (size_t from = 0; from < pages.size(); from += batch) {
        const size_t to = std::min(pages.size(), from + batch);
        std::vector<QByteArray> drawn(to - from);
        for (size_t i = from; i < to; ++i) {
            Pl_Buffer buffer("page");
            pages[i].pipeContents(&buffer);
            const std::shared_ptr<Buffer> bytes = buffer.getBufferSharedPointer();
            drawn[i - from] = QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                                         qsizetype(bytes->getSize()));
        }
        std::atomic<size_t> next = 0;
        const auto work = [&] {
            for (size_t k = next++; k < drawn.size(); k = next++)
                drawn[k] = RoundGlyphPositions(drawn[k]);
        };
        std::thread helper(work);
        work();
        helper.join();
        for (size_t i = from; i < to; ++i)
            pages[i].getObjectHandle().replaceKey(
                "/Contents", QPDFObjectHandle::newStream(&book, drawn[i - from].toStdString()));
    }
}

// An object of another PDF as an object of the book: indirect objects copied once (a page the
// book already has is that page; one it has not, null), direct ones made again around them.
QPDFObjectHandle copied(QPDF& book, QPDFObjectHandle foreign) {
    if (foreign.isIndirect())
        return book.copyForeignObject(foreign);
    if (foreign.isArray()) {
        QPDFObjectHandle out = QPDFObjectHandle::newArray();
        for (const QPDFObjectHandle& item : foreign.getArrayAsVector())
            out.appendItem(copied(book, item));
        return out;
    }
    if (foreign.isDictionary()) {
        QPDFObjectHandle out = QPDFObjectHandle::newDictionary();
        for (const auto& [key, value] : foreign.getDictAsMap())
            out.replaceKey(key, copied(book, value));
        return out;
    }
    return QPDFObjectHandle::parse(foreign.unparse());
}

// The structure tags of the parts as one tree: every part's elements under the first part's
// document element, in the order of the parts, and each part's entries in the parent tree
// (and its pages' and links' keys into it) numbered on after the parts before it.
class BookTags {
public:
    // Takes in a part (the book itself first); placed: where each of its pages is in the
    // book. False when the part has no tags.
    bool join(QPDF& book, QPDF& part, bool first, const std::vector<QPDFObjectHandle>& placed) {
        QPDFObjectHandle tree = part.getRoot().getKey("/StructTreeRoot");
        if (!tree.isDictionary())
            return false;
        const auto take = [&](QPDFObjectHandle o) { return first ? o : copied(book, o); };
        const long long offset = m_next;
        long long next = tree.getKey("/ParentTreeNextKey").isInteger()
                             ? tree.getKey("/ParentTreeNextKey").getIntValue()
                             : 0;
        if (QPDFObjectHandle parents = tree.getKey("/ParentTree"); parents.isDictionary())
            for (const auto& [key, value] : QPDFNumberTreeObjectHelper(parents, part).getAsMap()) {
                m_parents[key + offset] = take(value);
                next = std::max(next, key + 1);
            }
        m_next = offset + next;
        for (const QPDFObjectHandle& page : placed)
            if (page.isInitialized())
                renumber(page, offset);
        QPDFObjectHandle top = tree.getKey("/K");
        if (first) {
            m_tree = tree;
            m_document = top;
            return true;
        }
        if (!m_document.isDictionary())
            return false;
        // The part's own document element gives its children to the book's.
        QPDFObjectHandle kids = take(top);
        if (kids.isDictionary())
            kids = kids.getKey("/K");
        QPDFObjectHandle into = m_document.getKey("/K");
        if (!into.isArray()) {
            QPDFObjectHandle list = QPDFObjectHandle::newArray();
            if (!into.isNull())
                list.appendItem(into);
            m_document.replaceKey("/K", list);
            into = list;
        }
        for (QPDFObjectHandle kid :
             kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>{kids}) {
            if (kid.isDictionary())
                kid.replaceKey("/P", m_document);
            into.appendItem(kid);
        }
        return true;
    }
    // The tree into the book's catalog.
    void setInto(QPDF& book) {
        QPDFObjectHandle nums = QPDFObjectHandle::newArray();
        for (const auto& [key, value] : m_parents) {
            nums.appendItem(QPDFObjectHandle::newInteger(key));
            nums.appendItem(value);
        }
        QPDFObjectHandle parents = QPDFObjectHandle::newDictionary();
        parents.replaceKey("/Nums", nums);
        m_tree.replaceKey("/ParentTree", book.makeIndirectObject(parents));
        m_tree.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(m_next));
        m_tree.replaceKey("/K", m_document);
    }

private:
    static void renumber(QPDFObjectHandle page, long long offset) {
        if (offset == 0)
            return;
        if (QPDFObjectHandle key = page.getKey("/StructParents"); key.isInteger())
            page.replaceKey("/StructParents",
                            QPDFObjectHandle::newInteger(key.getIntValue() + offset));
        if (QPDFObjectHandle annots = page.getKey("/Annots"); annots.isArray())
            for (QPDFObjectHandle annot : annots.getArrayAsVector())
                if (QPDFObjectHandle key = annot.getKey("/StructParent"); key.isInteger())
                    annot.replaceKey("/StructParent",
                                     QPDFObjectHandle::newInteger(key.getIntValue() + offset));
    }

    QPDFObjectHandle m_tree, m_document;
    std::map<long long, QPDFObjectHandle> m_parents;
    long long m_next = 0;
};

} // namespace

std::optional<QByteArray> JoinPdfParts(const QList<PdfPart>& parts,
                                       const QList<OutlineEntry>& outline, QString* error,
                                       const QMap<QString, QString>& sameAs,
                                       const PdfOverlay* overlay) {
    if (parts.isEmpty()) {
        if (error)
            *error = QStringLiteral("PDF がありません。");
        return std::nullopt;
    }
    try {
        // Every part stays open until the book is written: the pages' streams are read from
        // them then, so only one copy of the book is in memory at a time.
        std::vector<std::unique_ptr<QPDF>> sources;
        for (const PdfPart& part : parts)
            sources.push_back(openPdf(part.file));
        QPDF& book = *sources.front();
        QPDFPageDocumentHelper bookPages(book);
        std::map<std::string, QPDFObjectHandle> dests;
        BookTags tags;
        bool tagged = true;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QPDF& source = *sources[size_t(i)];
            const std::vector<QPDFPageObjectHelper> pages =
                QPDFPageDocumentHelper(source).getAllPages();
            const std::map<QPDFObjGen, int> index = pageIndexes(pages);
            // Where each page of this part is in the book: its own pages for the first part, the
            // copies added at the end for the others.
            std::vector<QPDFObjectHandle> placed(pages.size());
            std::vector<size_t> added;
            for (size_t p = 0; p < pages.size(); ++p) {
                if (int(p) < parts[i].skipFirst) {
                    if (i == 0)
                        bookPages.removePage(pages[p]);
                    continue;
                }
                if (i == 0) {
                    placed[p] = pages[p].getObjectHandle();
                } else {
                    bookPages.addPage(pages[p], false);
                    added.push_back(p);
                }
            }
            if (!added.empty()) {
                const std::vector<QPDFPageObjectHelper> all = bookPages.getAllPages();
                for (size_t k = 0; k < added.size(); ++k)
                    placed[added[k]] = all[all.size() - added.size() + k].getObjectHandle();
            }
            // A later part's name wins: the contents hold stand-ins for the months, which the
            // parts holding the months replace.
            for (auto [name, dest] : namedDestinations(source)) {
                const auto at = index.find(dest.getArrayItem(0).getObjGen());
                if (at == index.end() || !placed[size_t(at->second)].isInitialized())
                    continue;
                dests[name] = destinationTo(placed[size_t(at->second)], dest);
            }
            tagged = tagged && tags.join(book, source, i == 0, placed);
        }
        for (auto it = sameAs.cbegin(); it != sameAs.cend(); ++it)
            if (const auto to = dests.find(it.value().toStdString()); to != dests.end())
                dests[it.key().toStdString()] = to->second;
        QPDFObjectHandle root = book.getRoot();
        QPDFObjectHandle destDict = QPDFObjectHandle::newDictionary();
        for (const auto& [name, dest] : dests)
            destDict.replaceKey("/" + name, dest);
        root.replaceKey("/Dests", book.makeIndirectObject(destDict));
        if (root.hasKey("/Names"))
            root.getKey("/Names").removeKey("/Dests");
        // Numbered from 1 on the title page, as the printed numbers count.
        root.replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [ 0 << /S /D >> ] >>"));
        QPDFObjectHandle outlines =
            book.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        const int open = addOutline(book, outlines, outline, dests);
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(open));
        if (open > 0) {
            root.replaceKey("/Outlines", outlines);
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }
        if (overlay) {
            sources.push_back(openPdf(overlay->sheet));
            layOver(book, bookPages.getAllPages(), *sources.back(), overlay->pages);
        }
        if (tagged) {
            tags.setInto(book);
        } else {
            // A part without tags: a tree that left its pages out would mislead a reader.
            root.removeKey("/StructTreeRoot");
            root.removeKey("/MarkInfo");
            for (QPDFPageObjectHelper& page : bookPages.getAllPages())
                page.getObjectHandle().removeKey("/StructParents");
        }
        roundGlyphs(book, bookPages.getAllPages());
        Pl_Flate::setCompressionLevel(Z_BEST_COMPRESSION);
        QPDFWriter writer(book);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                          qsizetype(bytes->getSize()));
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("PDF をまとめられません: ") + what(e);
        return std::nullopt;
    }
}

const PdfTools* LinkedPdfTools() {
    static const PdfTools tools{ReadPdfPart, JoinPdfParts};
    return &tools;
}
