// Any bytes as the search index file of a small diary: the index is read or built again,
// never a crash, and every search answers as an index built from the pages does.
#include "base/textfile.h"
#include "diary/daypage.h"
#include "fuzzcheck.h"
#include "search/fold.h"
#include "search/searchindex.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The diary and its index file lie in a fixed place, so that an index written there once
// (the seed) is one of this diary.
const QString kPlace = u"/tmp/zeruriru4-searchindex-fuzz"_s;
const QString kRoot = kPlace + u"/diary"_s;
const QString kIndex = kPlace + u"/search.idx"_s;
const QStringList kQueries = {u"りんご"_s, u"みかん"_s, u"学校"_s, u"a"_s, u"ない言葉"_s};

QString answer(const QList<SearchHit>& hits) {
    QString out;
    for (const SearchHit& hit : hits)
        out += hit.date + u'|' + hit.title + u'|' + QString::number(hit.matches) + u'|' +
               hit.context + u'\n';
    return out;
}

QStringList expected() {
    static const QStringList answers = [] {
        QDir(kPlace).removeRecursively();
        const struct {
            const char* date;
            QString title, body;
        } days[] = {{"2002/06/14", u"a"_s, u"りんごを買った\r\n学校の帰り"_s},
                    {"2002/06/15", u"b"_s, u"みかん\r\nりんご"_s},
                    {"2003/01/01", u"学校"_s, u"元日"_s}};
        for (const auto& day : days) {
            const QString date = QString::fromLatin1(day.date);
            const QString path = kRoot + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) +
                                 u'/' + date.mid(5, 2) + u'_' + date.right(2) + u".html"_s;
            QDir().mkpath(path.left(path.lastIndexOf(u'/')));
            textfile::writeText(path, DayPageWriter({date, day.title, day.body, {}, {}}, {}));
        }
        SearchIndex fresh(kRoot, u".html"_s, kPlace + u"/fresh.idx"_s);
        fresh.refresh();
        QStringList out;
        for (const QString& query : kQueries)
            out.append(answer(fresh.search(SearchWords(query))));
        fresh.save();
        return out;
    }();
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList want = expected();
    {
        QFile file(kIndex);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    SearchIndex index(kRoot, u".html"_s, kIndex);
    for (int i = 0; i < kQueries.size(); ++i) {
        const QString got = answer(index.refreshAndSearch(SearchWords(kQueries[i])));
        fuzzCheck(got == want[i], "a search answered otherwise than the pages",
                  kQueries[i] + u"\ngot:\n"_s + got + u"want:\n"_s + want[i]);
    }
    return 0;
}
