/*
 * Test helpers that read a QTreeView through its model, starting at the view's root index rather
 * than the model's, so a view showing a subtree is read as it is shown. rowsOf walks the rows
 * depth first, and rowWithText searches recursively and records a test failure unless exactly one
 * row matches.
 */
#pragma once

#include "ui/sidepanel.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

// The texts of a tree's rows, depth first, indented by level; with images, each followed by
// its picture number.
inline QStringList rowsOf(const QTreeView* tree, bool withImages = false) {
    QStringList rows;
    const QAbstractItemModel* model = tree->model();
    // A std::function is used so the lambda can call itself; only column 0 of each row is read.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int level) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex row = model->index(r, 0, parent);
            // Two spaces per level: a grandchild "b" reads as "    b".
            QString text = QString(level * 2, u' ') + row.data().toString();
            if (withImages)
                text +=
                    QStringLiteral(" #") + QString::number(row.data(SidePanel::ImageRole).toInt());
            rows.append(text);
            walk(row, level + 1);
        }
    };
    walk(tree->rootIndex(), 0);
    return rows;
}

// The one row of the tree with this text.
inline QModelIndex rowWithText(const QTreeView* tree, const QString& text) {
    const QAbstractItemModel* model = tree->model();
    // match needs a valid start index, so an empty tree gives an empty list, the expectation
    // fails, and value(0) returns an invalid index.
    const QModelIndex first = model->index(0, 0, tree->rootIndex());
    const auto found = first.isValid() ? model->match(first, Qt::DisplayRole, text, -1,
                                                      Qt::MatchExactly | Qt::MatchRecursive)
                                       : QModelIndexList();
    // EXPECT rather than ASSERT: the test goes on and gets the first match when there are several.
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    return found.value(0);
}

inline int topLevelCount(const QTreeView* tree) {
    return tree->model()->rowCount(tree->rootIndex());
}

inline bool isSelected(const QTreeView* tree, const QModelIndex& row) {
    return tree->selectionModel()->isSelected(row);
}
