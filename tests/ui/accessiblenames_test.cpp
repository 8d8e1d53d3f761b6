#include "ui/windowfixture.h"

#include <QAccessible>
#include <QtTest/QTest>

namespace {

// What a screen reader is told the control is called.
QString spokenName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

class AccessibleNamesTest : public StartedWindowTest {
protected:
    void expectNames(const std::vector<std::pair<const char*, const char*>>& names) {
        for (const auto& [control, name] : names) {
            SCOPED_TRACE(control);
            EXPECT_EQ(spokenName(this->control(control)), QString::fromUtf8(name));
        }
    }
};

TEST_F(AccessibleNamesTest, EveryClickableControlSaysWhatItDoes) {
    expectNames({
        // Toolbar: the caption, the icon and the square behind them all act alike.
        {"Label21_0", "保存"},
        {"Image1_0", "保存"},
        {"Label5_0", "保存"},
        {"Label21_1", "日記を読む"},
        {"Image1_2", "ホームページを表示"},
        {"Label5_3", "画像を入れる"},
        {"Label21_4", "設定"},
        // Output panel tiles and their icons.
        {"Label17_0", "日記を保存"},
        {"Image2_0", "日記を保存"},
        {"Label17_1", "カレンダーを保存"},
        {"Image2_2", "フレームを保存"},
        // Title area boxes.
        {"Label18", "閉じる"},
        {"Label23", "最小化"},
        // Calendar: the arrows, and June 2002, which starts on a Saturday.
        {"Label1_0", "前の月"},
        {"Label1_1", "次の月"},
        {"Label11_0", ""},
        {"Label11_6", "1日を選ぶ"},
        {"Label11_19", "14日を選ぶ"},
        {"Label11_35", "30日を選ぶ"},
        {"Label11_36", ""},
        // Weather: the box that opens the choices, and each choice.
        {"Picture9", "天気を選ぶ"},
        {"Image10", "天気を選ぶ"},
        {"Image9_0", "晴れを選ぶ"},
        {"Image9_2", "晴れ時々曇りを選ぶ"},
        {"Image9_7", "雪を選ぶ"},
        {"Image6", "写真パネルを開く・閉じる"},
    });
}

TEST_F(AccessibleNamesTest, CalendarCellsFollowTheMonthShown) {
    // July 2002 starts on a Monday and has 31 days.
    QTest::mouseClick(control("Label1_1"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(labelText("Label3"), QStringLiteral("2002/07"));
    expectNames({
        {"Label11_0", ""},
        {"Label11_1", "1日を選ぶ"},
        {"Label11_6", "6日を選ぶ"},
        {"Label11_31", "31日を選ぶ"},
        {"Label11_32", ""},
    });
}
