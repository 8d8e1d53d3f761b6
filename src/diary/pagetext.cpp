#include "diary/pagetext.h"

#include "base/textfile.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace {

constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool DeclaresUtf8(const QByteArray& bytes) {
    if (bytes.startsWith(kBom))
        return true;
    const QByteArray lower = bytes.toLower();
    qsizetype head = lower.indexOf("<body");
    if (head < 0)
        head = lower.size();
    for (qsizetype at = lower.indexOf("charset"); at >= 0 && at < head;
         at = lower.indexOf("charset", at + 1)) {
        qsizetype i = at + 7;
        while (i < head && (isBlank(lower[i]) || lower[i] == '"' || lower[i] == '\''))
            ++i;
        if (i >= head || lower[i] != '=')
            continue;
        ++i;
        while (i < head && (isBlank(lower[i]) || lower[i] == '"' || lower[i] == '\''))
            ++i;
        const QByteArrayView name =
            QByteArrayView(lower).sliced(i, std::min<qsizetype>(5, head - i));
        if (name == "utf-8" || name.startsWith("utf8"))
            return true;
    }
    return false;
}

QString PageText(const QByteArray& bytes) {
    if (DeclaresUtf8(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return textfile::decode(bytes);
}

QStringList PageLines(const QByteArray& bytes) {
    const QString text = PageText(bytes);
    return textfile::splitLines(text, text.contains(u'\r') ? textfile::LoneLineFeed::StaysInLine
                                                           : textfile::LoneLineFeed::EndsLine);
}
