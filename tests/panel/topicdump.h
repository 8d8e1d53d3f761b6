/*
 * Test helper that writes a TopicTree's groups, topics and items as indented text, so that whole
 * trees can be compared in one assertion.
 */
#pragma once

#include "panel/topictree.h"

#include <QString>
#include <string>

// The tree as indented lines: "group", "  topic", "    image text -> target [key]".
inline std::string dump(const TopicTree& tree) {
    QString out;
    for (const int g : tree.children()) {
        out += tree.node(g)->text + u'\n';
        for (const int t : tree.children(g)) {
            out += QStringLiteral("  ") + tree.node(t)->text + u'\n';
            for (const int i : tree.children(t)) {
                const auto n = tree.node(i);
                // Items show the image number, then the text; target and key are added only when
                // they are non-empty.
                out += QStringLiteral("    %1 %2").arg(n->image).arg(n->text);
                if (!n->target.isEmpty())
                    out += QStringLiteral(" -> ") + n->target;
                if (!n->key.isEmpty())
                    out += QStringLiteral(" [") + n->key + u']';
                out += u'\n';
            }
        }
    }
    return out.toStdString();
}
