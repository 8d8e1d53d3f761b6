#pragma once

#include "panel/topicnode.h"

#include <QString>
#include <limits>
#include <optional>

// The numbers of the file icons added to the trees' pictures while the program runs: each
// added icon takes the next number after the six built-in pictures and is never removed.
class AddedIcons {
public:
    int lastIconIndex() const { return m_last; }
    // The number for one more icon; nothing once the numbers are used up, and the node then
    // keeps its plain picture.
    std::optional<int> add() {
        if (m_last == std::numeric_limits<int>::max())
            return std::nullopt;
        return ++m_last;
    }
    // "img" + the number: the name of that picture.
    static QString key(int index) { return QStringLiteral("img") + QString::number(index); }

private:
    int m_last = TopicImage::LastBuiltIn;
};
