#pragma once

#include <QStringView>
#include <QtGlobal>
#include <string>

// A text and the target after it, kept in one run of characters that many of them share, so
// that thousands of them cost no allocation each. What a pair no longer uses stays in the run.
struct TextPair {
    quint32 at = 0; // where the text starts in the run; the target follows it
    quint32 textSize = 0;
    quint32 targetSize = 0;

    static TextPair append(std::u16string& run, QStringView text, QStringView target = {}) {
        const TextPair pair{quint32(run.size()), quint32(text.size()), quint32(target.size())};
        run.append(text.utf16(), std::size_t(text.size()));
        run.append(target.utf16(), std::size_t(target.size()));
        return pair;
    }
    QStringView text(const std::u16string& run) const {
        return QStringView(run.data() + at, qsizetype(textSize));
    }
    QStringView target(const std::u16string& run) const {
        return QStringView(run.data() + at + textSize, qsizetype(targetSize));
    }
    // The pair added last is completed in place (a target read after its name); any other
    // moves its text to the end, with the new target after it.
    void setTarget(std::u16string& run, QStringView newTarget) {
        if (std::size_t(at) + textSize + targetSize != run.size()) {
            const std::u16string copy(run, at, textSize);
            at = quint32(run.size());
            run += copy;
        } else {
            run.resize(std::size_t(at) + textSize);
        }
        run.append(newTarget.utf16(), std::size_t(newTarget.size()));
        targetSize = quint32(newTarget.size());
    }
};
