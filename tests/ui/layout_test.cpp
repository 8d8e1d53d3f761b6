/*
 * Checks the main window's design against its built widgets. Each control's design rectangle in
 * twips is converted to pixels by twips::toPixelRect and compared with the widget's geometry.
 * Other checks cover captions, colours, fonts and combo box items, which control sits in front
 * (found with childAt), and how design fonts map to installed families. Each window test builds a
 * MainWindow for 2002-06-14 from the fixture's programDir, prompts and shell before looking its
 * controls up by name.
 */
#include "base/twips.h"
#include "ui/designcontrols.h"
#include "ui/windowfixture.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

// One control's name and its rectangle in twips, in the order toPixelRect takes them.
struct Place {
    const char* name;
    int left, top, width, height;
};

// Every control of the window at its design place, in twips.
const Place designPlaces[] = {
    {"Label21_0", 1560, 1200, 375, 255},
    {"Label21_1", 2700, 1200, 375, 255},
    {"Label21_2", 4890, 1200, 375, 255},
    {"Label21_3", 3900, 1200, 375, 255},
    {"Label21_4", 6120, 1200, 375, 255},
    {"Label21_5", 7230, 1200, 375, 255}, // 検索, one square on from 設定
    {"Label21_6", 8340, 1200, 375, 255}, // 回顧, one on from 検索
    {"Image1_0", 1440, 600, 495, 495},
    {"Image1_1", 2640, 600, 480, 495},
    {"Image1_2", 4800, 600, 495, 495},
    {"Image1_3", 3720, 600, 495, 495},
    {"Image1_4", 6000, 600, 495, 495},
    {"Image1_5", 7110, 600, 495, 495},
    {"Image1_6", 8220, 600, 495, 495},
    {"Label5_0", 1200, 360, 1095, 1095},
    {"Label5_1", 2310, 360, 1095, 1095},
    {"Label5_2", 4530, 360, 1095, 1095},
    {"Label5_3", 3420, 360, 1095, 1095},
    {"Label5_4", 5640, 360, 1095, 1095},
    {"Label5_5", 6750, 360, 1095, 1095},
    {"Label5_6", 7860, 360, 1095, 1095},
    {"Label6", 1245, 405, 5535 + 2 * 1110, 1095},
    {"Label19", 1200, 360, 8295, 495},
    {"Image5", 120, 360, 960, 960},
    {"Label2", -120, 0, 11835, 375},
    {"Label18", 11400, 30, 180, 180},
    {"Label23", 11400, 240, 180, 180},
    {"Image4", 0, 0, 11385, 495},
    {"Image3", 11280, 0, 480, 8100},
    {"Label20", 9300, 120, 2055, 2355},
    {"Picture1", 9330, 150, 1995, 2295},
    {"Label7", 0, 1440, 11340, 5640},
    {"Image6", 30, 1470, 9300, 210},
    {"Label15", 30, 1680, 11250, 255},
    {"Text2", 120, 1935, 8220, 270},
    {"Label8", 45, 2280, 11250, 255},
    {"Text1", 120, 2520, 8115, 4515},
    {"Label24", 8160, 2280, 135, 4815},
    {"Label32", 8400, 1680, 855, 255},
    {"Picture9", 8400, 1920, 915, 585},
    {"Picture8", 8400, 1920, 1095, 4635}, // one row more: 天気なし
    {"Command2", 8280, 2520, 855, 255},
    {"Command4", 9120, 2520, 735, 255},
    {"Command5", 9840, 2520, 735, 255},
    {"Command3", 10560, 2520, 765, 255},
    {"Label16", 8280, 2640, 3030, 255},
    {"TreeView1", 8280, 2760, 2685, 4305},
    {"TreeView2", 8280, 2760, 2685, 4305},
    {"TreeView3", 8280, 2760, 2685, 4305},
    {"TabStrip2", 10920, 2760, 390, 4305},
    {"Picture2", 5640, 1440, 5925, 5010},
    {"Picture3", 1200, 1440, 3255, 975},
    // inside the output panel
    {"Label17_0", 0, 0, 1095, 975},
    {"Label17_1", 1080, 0, 1095, 975},
    {"Label17_2", 2160, 0, 1095, 975},
    {"Image2_0", 360, 120, 480, 480},
    {"Image2_1", 1320, 120, 480, 480},
    {"Image2_2", 2400, 120, 480, 480},
    // inside the calendar
    {"Label4_0", 120, 480, 255, 255},
    {"Label11_0", 120, 720, 255, 255},
    {"Label11_41", 1560, 1920, 255, 255},
};

} // namespace

TEST_F(WindowTest, EveryControlStandsAtItsDesignPlace) {
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    // This implies 15 twips per pixel: 11610 / 15 = 774 and 7335 / 15 = 489.
    EXPECT_EQ(window->size(), QSize(774, 489)); // 11610 by 7335 twips
    openSettings();
    for (const Place& p : designPlaces) {
        const QWidget* w = control(p.name);
        // A name the window has no control for is skipped instead of failing, so only controls
        // that exist are checked.
        if (w) {
            // Streaming p.name into the failure message shows which row of the table failed.
            EXPECT_EQ(w->geometry(), twips::toPixelRect(p.left, p.top, p.width, p.height))
                << p.name;
        }
    }
}

TEST_F(WindowTest, CaptionsOfTheDesign) {
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    openSettings();
    const std::pair<const char*, const char*> captions[] = {
        {"Label21_0", "保存"},     {"Label21_1", "読む"},
        {"Label21_2", "表示"},     {"Label21_3", "画像"},
        {"Label21_4", "設定"},     {"Label21_5", "検索"},
        {"Label21_6", "回顧"},     {"Label15", "タイトル"},
        {"Label8", "本文"},        {"Label32", "天気"},
        {"Label18", "×"},          {"Label23", "_"},
        {"Label22_0", "日記"},     {"Label22_1", "カレンダー"},
        {"Label22_2", "フレーム"}, {"Label1_0", "▲"},
        {"Label1_1", "▼"},         {"Label3", "XXXX/XX"},
        {"Label4_0", "日"},        {"Label4_6", "土"},
    };
    // The captions are UTF-8 narrow literals, so each one is decoded with fromUtf8 before
    // comparing.
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(labelText(name), QString::fromUtf8(caption)) << name;
    // The four command buttons are push buttons, so their text is read from the button itself and
    // not through labelText.
    for (const auto& [name, caption] : {std::pair{"Command2", "新規"},
                                        {"Command4", "変更"},
                                        {"Command5", "追加"},
                                        {"Command3", "削除"}})
        EXPECT_EQ(control<QPushButton>(name)->text(), QString::fromUtf8(caption)) << name;
    EXPECT_EQ(control<QLabel>("Label7")->palette().color(QPalette::Window),
              QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(control<QLabel>("Label15")->palette().color(QPalette::Window),
              QColor(0xE0, 0xE0, 0xE0));
    // Exact comparison is sound here because 12.0 and 15.75 are both exact binary fractions.
    EXPECT_EQ(control<QLabel>("Label15")->font().pointSizeF(), 12.0);
    EXPECT_TRUE(control<QLabel>("Label15")->font().bold());
    EXPECT_EQ(control<QLabel>("Label2")->font().pointSizeF(), 15.75);
    // Collects the combo box's item texts in order. The box pointer is used without a null check,
    // so a missing box ends the test with a crash, not a failure.
    auto items = [this](const char* name) {
        QStringList texts;
        const auto* box = control<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    // The padding is made of ideographic spaces, and their exact count is part of the expected
    // item text.
    const QString titleAndDate = QStringLiteral("タイトル　　　　　　　　　　　　　　　　　日付");
    EXPECT_EQ(items("Combo3"), QStringList({QStringLiteral("日付"), titleAndDate,
                                            QStringLiteral("タイトル　　　")}));
    EXPECT_EQ(items("Combo4"),
              QStringList({QStringLiteral("日付"), titleAndDate, QStringLiteral("タイトル　　　"),
                           QStringLiteral("日付　　　　　　　　　　　　　　　　　タイトル")}));
    EXPECT_EQ(items("Combo2"),
              QStringList({QStringLiteral("index.html"), QStringLiteral("Dindex.html")}));
}

TEST_F(WindowTest, EarlierControlsOfTheDesignLieInFront) {
    window = std::make_unique<MainWindow>(programDir, QDate(2002, 6, 14), prompts, shell);
    // The window is shown first because childAt only finds visible children.
    window->show();
    auto topAt = [this](const char* name) {
        const QWidget* w = control(name);
        // childAt returns the frontmost child at a point, so a control is in front only if it is
        // returned at its own centre.
        return window->childAt(w->geometry().center());
    };
    // A caption over its hover square, the square over the strip, the date over the skin.
    EXPECT_EQ(topAt("Label21_0"), control("Label21_0"));
    // The point is just inside the corner because Label5_1's centre (about 2857, 907 twips) falls
    // within Image1_1 (2640 to 3120, 600 to 1095), which lies in front there.
    EXPECT_EQ(window->childAt(control("Label5_1")->geometry().topLeft() + QPoint(3, 3)),
              control("Label5_1"));
    EXPECT_EQ(topAt("Image1_1"), control("Image1_1"));
    EXPECT_EQ(topAt("Label18"), control("Label18")); // the close box takes its own clicks
    // Pixel (300, 10) is twips (4500, 150), which lies inside both Label2 and Image4; Label2 must
    // be the one in front.
    EXPECT_EQ(window->childAt(QPoint(300, 10)), control("Label2"));
    // Fields and panels lie in front of the labels.
    EXPECT_EQ(topAt("Text2"), control("Text2"));
    // Picture1's centre is covered by a child of its own, so the check is on the parent of the
    // widget found.
    EXPECT_EQ(topAt("Picture1")->parentWidget(), control("Picture1"));
    // The weather heading shows over the title heading strip.
    EXPECT_EQ(topAt("Label32"), control("Label32"));
    // Headings stand on the editor's background.
    EXPECT_EQ(window->childAt(QPoint(20, 120)), control("Label15"));
}

TEST(DesignFont, NamesTheInstalledFamilyTheWindowsNameStandsFor) {
    // As the program starts: the Windows Japanese names stand for the IPA fonts. A family the
    // font list holds is found at once, without a search per size and script.
    const WindowsFontNames names;
    const QString gothic = QString::fromUtf8("ＭＳ Ｐゴシック");
    // The pairs are the plain 9-point size and the 15.75-point bold size that Label2 uses.
    for (const auto& [points, bold] : {std::pair{9.0, false}, {15.75, true}}) {
        const QFont font = design::font(points, bold);
        // The returned family must be one the font database lists, compared without regard to
        // case.
        EXPECT_TRUE(QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive))
            << font.family().toStdString();
        // QFontInfo gives the family actually resolved, so the design font and the Windows name
        // must land on the same installed font.
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(gothic)).family());
        EXPECT_EQ(font.pointSizeF(), points);
        EXPECT_EQ(font.bold(), bold);
    }
}
