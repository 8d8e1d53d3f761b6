#include "base/textfile.h"

#include <gtest/gtest.h>

TEST(TextFile, SplitsAtCrLfAndLoneCr) {
    EXPECT_EQ(textfile::splitLines(QStringLiteral("a\r\nb\rc\nd\r\n")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c\nd")}));
}
