#pragma once

#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>
#include <vector>

// A key built in place, without an allocation for any key of ordinary length.
using KeyText = QVarLengthArray<char16_t, 128>;

inline void appendKey(KeyText& key, QStringView piece) {
    key.append(piece.utf16(), piece.size());
}

inline QStringView viewOf(const KeyText& key) {
    return QStringView(key.data(), key.size());
}

// A set of unique keys, each held by a number above 0, that stores the numbers alone: the
// owner builds the key of a number on demand (keyOf(number, KeyText&)), from what it keeps
// anyway. Open addressing with linear probing; four bytes a place.
class KeyIndex {
public:
    template <typename KeyOf> int find(QStringView key, const KeyOf& keyOf) const {
        if (m_places.empty())
            return 0;
        const std::size_t mask = m_places.size() - 1;
        KeyText held;
        for (std::size_t at = qHash(key) & mask;; at = (at + 1) & mask) {
            const int number = m_places[at];
            if (number == Empty)
                return 0;
            if (number != Gone) {
                held.clear();
                keyOf(number, held);
                if (viewOf(held) == key)
                    return number;
            }
        }
    }

    // The number must not be in the set yet, nor its key.
    template <typename KeyOf> void insert(QStringView key, int number, const KeyOf& keyOf) {
        // Filled to three quarters at most, marks of removed numbers included; then made anew
        // with room for twice the numbers it holds.
        if ((m_filled + 1) * 4 > m_places.size() * 3)
            rebuild(std::max<std::size_t>(16, (m_count + 1) * 2), keyOf);
        const std::size_t mask = m_places.size() - 1;
        std::size_t at = qHash(key) & mask;
        while (m_places[at] != Empty && m_places[at] != Gone)
            at = (at + 1) & mask;
        if (m_places[at] == Empty)
            ++m_filled;
        m_places[at] = number;
        ++m_count;
    }

    // Takes the number out when it holds this key.
    void erase(QStringView key, int number) {
        if (m_places.empty())
            return;
        const std::size_t mask = m_places.size() - 1;
        for (std::size_t at = qHash(key) & mask; m_places[at] != Empty; at = (at + 1) & mask) {
            if (m_places[at] == number) {
                m_places[at] = Gone;
                --m_count;
                return;
            }
        }
    }

private:
    static constexpr int Empty = 0;
    static constexpr int Gone = -1;

    template <typename KeyOf> void rebuild(std::size_t atLeast, const KeyOf& keyOf) {
        std::size_t size = 16;
        while (size < atLeast)
            size *= 2;
        std::vector<int> old(size, Empty);
        old.swap(m_places);
        m_filled = 0;
        m_count = 0;
        KeyText key;
        for (const int number : old) {
            if (number == Empty || number == Gone)
                continue;
            key.clear();
            keyOf(number, key);
            insert(viewOf(key), number, keyOf);
        }
    }

    std::vector<int> m_places;
    std::size_t m_filled = 0; // places not Empty: numbers and Gone marks
    std::size_t m_count = 0;
};
