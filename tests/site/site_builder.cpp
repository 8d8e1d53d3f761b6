// Writes two small diary sites through the real window, the way a user writes them, for the
// browser check in site_in_browser.sh:
//
//   site_builder SEPARATE_DIR SINGLE_DIR MANIFEST
//
// SEPARATE_DIR gets a site of day pages, month calendars and the frame page; SINGLE_DIR the
// month sheets of single-sheet mode. Both folders are the diary folders of their windows and
// should be empty. MANIFEST (UTF-8, tab-separated, one fact a line) lists every page written
// and what a reader must find in it:
//
//   page    SITE PAGE KIND            a page of the site: day, calendar, frame, top or sheet
//   title   SITE PAGE TEXT            the page's title is TEXT
//   text    SITE PAGE TEXT            the page shows TEXT
//   link    SITE PAGE TARGET          a link or picture of the page leads to TARGET: a file of
//                                     the site (path from the site's folder) or a web address
//   frame   SITE PAGE TARGET          the next frame of the frame page shows TARGET
//   picture SITE PAGE TARGET RGB WxH  the page shows the picture TARGET, a plain RRGGBB
//                                     rectangle of that size
//
// SITE is "separate" or "single", PAGE a path from the site's folder. Everything expected is
// what the user typed and chose here, never read back from the pages.

#include "app/startup.h"
#include "base/textfile.h"
#include "diary/calendarmath.h"
#include "fakes/fakeshell.h"
#include "platform/prompts.h"
#include "ui/imagechooser.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using Button = Prompts::Button;

namespace {

struct Failure : std::runtime_error {
    explicit Failure(const QString& what)
        : std::runtime_error(what.toStdString()) {}
};

// A plain rectangle in the picture folder: the browser check finds its colour on the page.
struct Picture {
    QString name;
    QRgb colour;
    QSize size;
    const char* format;
};
// Its name holds what a link must percent-encode.
const Picture hydrangeaPhoto{u"紫陽花の写真 #1.jpg"_s, qRgb(0x1F, 0x6F, 0xD0), {120, 90}, "JPEG"};
const Picture routeMap{u"地図①.png"_s, qRgb(0xE0, 0x7A, 0x10), {96, 64}, "PNG"};

// One entry as the user writes it. Body lines are typed one by one; an inserted picture
// comes after them as the image command's own last line.
struct Entry {
    QDate date;
    QString title;
    QStringList lines;
    int weather;             // index in the weather palette
    const Picture* photo;    // the day's photo, chosen in the photo panel
    const Picture* inserted; // a picture put in with the image command
    QString address;         // a web address the page links to (one of the lines)
};

// Kana, kanji, full-width punctuation and spaces, half-width kana, ～ and ① (both in CP932)
// and 〜 (not in it: the file keeps it as a reference).
const QList<Entry> entries = {
    {QDate(2002, 5, 3),
     u"「憲法記念日」の散歩～"_s,
     {u"朝から快晴。近所の公園を①周した。"_s, u"帰りにﾊﾟﾝ屋でメロンパンを買う！"_s},
     0,
     nullptr,
     nullptr,
     {}},
    {QDate(2002, 5, 18),
     u"雨の日の読書"_s,
     {u"一日中、雨。『坊っちゃん』を読み返す。"_s, u"駅までの道を地図に描いてみた：　下の絵。"_s},
     3,
     nullptr,
     &routeMap,
     {}},
    {QDate(2002, 5, 25), u"ひとやすみ"_s, {u"特になし……（昼寝）"_s}, 1, nullptr, nullptr, {}},
    {QDate(2002, 6, 2),
     u"旅の計画〜温泉へ"_s,
     {u"宿の予約ページ："_s, u"http://www.example.jp/yado/"_s, u"来月の三連休に行く予定。"_s},
     2,
     nullptr,
     nullptr,
     u"http://www.example.jp/yado/"_s},
    {QDate(2002, 6, 14),
     u"紫陽花が咲いた"_s,
     {u"庭の紫陽花がきれいに咲いた。写真を撮る。"_s, u"色は青むらさき～。"_s},
     5,
     &hydrangeaPhoto,
     nullptr,
     {}},
};

const QString frameTitle = u"ぜるりる日記～二〇〇二年"_s;

QString dateText(const QDate& date) {
    return date.toString(u"yyyy/MM/dd"_s);
}

// The boxes the user expects, in order, each with the answer the user gives. Any other box,
// or an expected one that never came, fails the build.
class UserAnswers : public Prompts {
public:
    void expect(const QString& text, Button answer) { m_script.append({text, answer, {}}); }
    void expectInput(const QString& prompt, const QString& answer) {
        m_script.append({prompt, Button::Ok, answer});
    }

    Button message(const QString& text, const QString&, Icon, Buttons,
                   Button defaultButton) override {
        if (m_script.isEmpty() || m_script.first().text != text) {
            m_unexpected << text;
            return defaultButton;
        }
        return m_script.takeFirst().button;
    }
    void notify(const QString& text, const QString&, Icon) override { m_unexpected << text; }
    QString input(const QString& prompt, const QString&, const QString&,
                  std::optional<QPoint>) override {
        if (m_script.isEmpty() || m_script.first().text != prompt) {
            m_unexpected << prompt;
            return {};
        }
        return m_script.takeFirst().input;
    }

    // After each step: every expected box came and no other.
    void check(const QString& step) {
        QStringList problems;
        for (const QString& text : std::as_const(m_unexpected))
            problems << u"unexpected box: "_s + text;
        for (const Expected& e : std::as_const(m_script))
            problems << u"no box: "_s + e.text;
        m_unexpected.clear();
        m_script.clear();
        if (!problems.isEmpty())
            throw Failure(step + u": "_s + problems.join(u"; "_s));
    }

private:
    struct Expected {
        QString text;
        Button button;
        QString input;
    };
    QList<Expected> m_script;
    QStringList m_unexpected;
};

const QString calendarQuestion = u"カレンダーを出力しますか?"_s;
const QString overwriteQuestion = u"ファイルを上書きします。よろしいですか？"_s;
const QString frameQuestion = u"フレームのタイトルを入力してください"_s;

// Text as an input method gives it: composed, then committed; ASCII runs are typed as keys.
void type(QWidget* field, const QString& text) {
    qsizetype from = 0;
    while (from < text.size()) {
        const bool ascii = text[from].unicode() < 128;
        qsizetype to = from;
        while (to < text.size() && (text[to].unicode() < 128) == ascii)
            ++to;
        const QString run = text.mid(from, to - from);
        if (ascii) {
            QTest::keyClicks(field, run);
        } else {
            QInputMethodEvent compose(run, {});
            QCoreApplication::sendEvent(field, &compose);
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QCoreApplication::sendEvent(field, &commit);
        }
        from = to;
    }
}

void clearField(QWidget* field) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
}

// One window on a program folder of its own and the given diary folder, and the user at it.
class Session {
public:
    Session(const QString& diaryDir, const QStringList& settingLines)
        : m_diaryDir(diaryDir) {
        if (!m_programTemp.isValid())
            throw Failure(u"no temporary program folder"_s);
        // The settings a user has after the first start and a few choices on the settings page.
        const QStringList settings =
            QStringList{u"[Kovrane4]"_s, u"DiaryDir="_s + diaryDir} + settingLines;
        if (!textfile::writeText(m_programTemp.path() + u"/kovrane4.ini"_s,
                                 settings.join(u"\r\n"_s)))
            throw Failure(u"cannot write the settings file"_s);
        // The last day of June is today: the window opens on June.
        m_window = std::make_unique<MainWindow>(m_programTemp.path(), QDate(2002, 6, 30), m_answers,
                                                m_shell);
        m_program =
            std::make_unique<DiaryProgram>(*m_window, m_programTemp.path(), m_answers, m_shell);
        if (m_program->startUp() != DiaryProgram::StartResult::Ready)
            throw Failure(u"the window did not start"_s);
        m_window->show();
        m_answers.check(u"start-up"_s);
    }
    ~Session() {
        // Nothing is left unsaved, so closing asks nothing.
        m_window->close();
    }

    UserAnswers& answers() { return m_answers; }

    void click(const QString& name, QPoint at = QPoint(5, 5)) {
        QWidget* w = m_window->findChild<QWidget*>(name);
        if (!w)
            throw Failure(u"no control "_s + name);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }

    // The arrows of the calendar until it shows the month, then the day's cell.
    void pickDay(const QDate& date) {
        const QString month = date.toString(u"yyyy/MM"_s);
        for (int k = 0; k < 24 && m_window->shownMonth() != month; ++k)
            click(m_window->shownMonth() > month ? u"Label1_0"_s : u"Label1_1"_s);
        const int cell = firstWeekdayOfMonth(date.year(), date.month()) + date.day() - 1;
        click(u"Label11_"_s + QString::number(cell));
        if (m_window->selectedDate() != dateText(date))
            throw Failure(u"the calendar did not pick "_s + dateText(date));
    }

    void write(const Entry& e) {
        auto* title = m_window->findChild<QLineEdit*>(u"Text2"_s);
        auto* body = m_window->findChild<QPlainTextEdit*>(u"Text1"_s);
        clearField(title);
        type(title, e.title);
        clearField(body);
        for (qsizetype k = 0; k < e.lines.size(); ++k) {
            if (k > 0)
                QTest::keyClick(body, Qt::Key_Return);
            type(body, e.lines[k]);
        }
        click(u"Picture9"_s, QPoint(1, 1));
        click(u"Image9_"_s + QString::number(e.weather));
        if (e.photo) {
            click(u"Image6"_s); // the photo bar opens the photo panel
            choosePicture(e.photo->name, [this] { click(u"Picture7"_s); });
            if (m_window->photoName() != e.photo->name)
                throw Failure(u"the photo panel did not take "_s + e.photo->name);
        }
        if (e.inserted)
            choosePicture(e.inserted->name, [this] { click(u"Label21_3"_s); });
        m_answers.check(u"writing "_s + dateText(e.date));
    }

    void putPicture(const Picture& p) {
        const QString folder = m_diaryDir + u"/pict"_s;
        QDir().mkpath(folder);
        QImage image(p.size, QImage::Format_RGB32);
        image.fill(p.colour);
        if (!image.save(folder + u'/' + p.name, p.format, 95))
            throw Failure(u"cannot write "_s + p.name);
    }

private:
    // Opens the image chooser with `open` and double-clicks the file in it.
    template <class Open> void choosePicture(const QString& name, Open open) {
        auto chosen = std::make_shared<bool>(false);
        QTimer::singleShot(0, m_window.get(), [chosen, name] {
            auto* chooser = qobject_cast<ImageChooser*>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            auto* list = chooser->findChild<QListWidget*>(u"ListView1"_s);
            const auto items = list->findItems(name, Qt::MatchExactly);
            if (items.isEmpty())
                return chooser->reject();
            const QPoint at = list->visualItemRect(items[0]).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            *chosen = true;
        });
        // A chooser left open never hangs the build.
        QTimer::singleShot(10000, m_window.get(), [] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                w->reject();
        });
        open();
        if (!*chosen)
            throw Failure(u"the image chooser did not offer "_s + name);
    }

    QTemporaryDir m_programTemp;
    QString m_diaryDir;
    UserAnswers m_answers;
    FakeShell m_shell;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<DiaryProgram> m_program;
};

// ---- the manifest ---------------------------------------------------------------------------

class Manifest {
public:
    void add(const QStringList& fields) { m_lines << fields.join(u'\t'); }
    void page(const QString& site, const QString& page, const QString& kind) {
        add({u"page"_s, site, page, kind});
    }
    void title(const QString& site, const QString& page, const QString& text) {
        add({u"title"_s, site, page, text});
    }
    void text(const QString& site, const QString& page, const QString& text) {
        add({u"text"_s, site, page, text});
    }
    void link(const QString& site, const QString& page, const QString& target) {
        add({u"link"_s, site, page, target});
    }
    void picture(const QString& site, const QString& page, const Picture& p) {
        const QString target = u"pict/"_s + p.name;
        link(site, page, target);
        add({u"picture"_s, site, page, target,
             QColor(p.colour).name(QColor::HexRgb).mid(1).toUpper(),
             QString::number(p.size.width()) + u'x' + QString::number(p.size.height())});
    }
    void save(const QString& path) const {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw Failure(u"cannot write "_s + path);
        file.write((m_lines.join(u'\n') + u'\n').toUtf8());
        if (!file.commit())
            throw Failure(u"cannot write "_s + path);
    }

private:
    QStringList m_lines;
};

QString monthKey(const QDate& d) {
    return d.toString(u"yyyy_MM"_s);
}

// What every day of a month shows, wherever the page that shows it is.
void expectDay(Manifest& m, const QString& site, const QString& page, const Entry& e) {
    m.text(site, page, e.title);
    m.text(site, page, dateText(e.date));
    for (const QString& line : e.lines)
        m.text(site, page, line);
    if (!e.address.isEmpty())
        m.link(site, page, e.address);
    if (e.photo)
        m.picture(site, page, *e.photo);
    if (e.inserted)
        m.picture(site, page, *e.inserted);
}

const QList<QDate> months = {QDate(2002, 5, 1), QDate(2002, 6, 1)};

// ---- separate-page mode ---------------------------------------------------------------------

void buildSeparate(const QString& diaryDir, Manifest& m) {
    const QString site = u"separate"_s;
    // Photo diary on, and each page headed by its title and date, so the photo row shows.
    Session s(diaryDir,
              {u"DiaryMode=-1"_s, u"PhotoDiary=1"_s, u"TitleDraw=1"_s, u"TitleFormat=1"_s});
    s.putPicture(hydrangeaPhoto);
    s.putPicture(routeMap);

    // Each day is saved with its month's calendar brought up to date.
    QDate calendarOf;
    for (const Entry& e : entries) {
        s.pickDay(e.date);
        s.write(e);
        s.answers().expect(calendarQuestion, Button::Yes);
        if (calendarOf.isValid() && calendarOf.month() == e.date.month())
            s.answers().expect(overwriteQuestion, Button::Yes);
        calendarOf = e.date;
        s.click(u"Label21_0"_s); // 保存
        s.click(u"Label17_0"_s); // 日記
        s.answers().check(u"saving "_s + dateText(e.date));
        const QString page =
            u"Diary/"_s + monthKey(e.date) + u'/' + e.date.toString(u"MM_dd"_s) + u".html"_s;
        if (!QFile::exists(diaryDir + u'/' + page))
            throw Failure(u"no day page "_s + page);
        m.page(site, page, u"day"_s);
        m.title(site, page, e.title);
        expectDay(m, site, page, e);
    }

    // May's calendar once more, now that June's is there to lead to; then the frame page,
    // opening on June.
    s.pickDay(QDate(2002, 5, 3));
    s.answers().expect(overwriteQuestion, Button::Yes);
    s.click(u"Label21_0"_s);
    s.click(u"Label17_1"_s); // カレンダー
    s.answers().check(u"May's calendar"_s);
    s.pickDay(QDate(2002, 6, 14));
    s.answers().expectInput(frameQuestion, frameTitle);
    s.click(u"Label21_0"_s);
    s.click(u"Label17_2"_s); // フレーム
    s.answers().check(u"the frame page"_s);

    for (const QDate& month : months) {
        const QString page = u"Diary/"_s + month.toString(u"'m_'yy_MM'.html'"_s);
        const QString heading = month.toString(u"yyyy'年'MM'月'"_s);
        m.page(site, page, u"calendar"_s);
        m.title(site, page, heading);
        m.text(site, page, heading);
        for (const Entry& e : entries)
            if (e.date.month() == month.month())
                m.link(site, page,
                       u"Diary/"_s + monthKey(e.date) + u'/' + e.date.toString(u"MM_dd"_s) +
                           u".html"_s);
        const QDate other = month.month() == 5 ? month.addMonths(1) : month.addMonths(-1);
        m.link(site, page, u"Diary/"_s + other.toString(u"'m_'yy_MM'.html'"_s));
    }
    m.page(site, u"index.html"_s, u"frame"_s);
    m.title(site, u"index.html"_s, frameTitle);
    m.add({u"frame"_s, site, u"index.html"_s, u"Diary/m_02_06.html"_s});
    m.add({u"frame"_s, site, u"index.html"_s, u"Diary/Diary_Top.html"_s});
    m.page(site, u"Diary/Diary_Top.html"_s, u"top"_s);
    m.title(site, u"Diary/Diary_Top.html"_s, frameTitle);
    m.text(site, u"Diary/Diary_Top.html"_s, frameTitle);
    m.text(site, u"Diary/Diary_Top.html"_s, u"左のカレンダーから日付を選んでください。"_s);
}

// ---- single-sheet mode ----------------------------------------------------------------------

void buildSingle(const QString& diaryDir, Manifest& m) {
    const QString site = u"single"_s;
    // Photo diary on, each day headed by its title and date.
    Session s(diaryDir, {u"DiaryMode=0"_s, u"PhotoDiary=1"_s, u"LabelFormat=1"_s});
    s.putPicture(hydrangeaPhoto);
    s.putPicture(routeMap);

    for (const Entry& e : entries) {
        s.pickDay(e.date);
        s.write(e);
        // The day page stays in the program folder; the month's sheet is published.
        s.answers().expect(calendarQuestion, Button::No);
        s.answers().expect(u"保存完了"_s, Button::Ok);
        s.click(u"Label21_0"_s); // 保存
        s.answers().check(u"saving "_s + dateText(e.date));
    }
    for (const QDate& month : months) {
        const QString page = u"Diary/"_s + monthKey(month) + u".html"_s;
        if (!QFile::exists(diaryDir + u'/' + page))
            throw Failure(u"no month sheet "_s + page);
        m.page(site, page, u"sheet"_s);
        m.title(site, page, month.toString(u"yyyy/MM"_s));
        for (const Entry& e : entries)
            if (e.date.month() == month.month())
                expectDay(m, site, page, e);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: site_builder SEPARATE_DIR SINGLE_DIR MANIFEST\n");
        return 2;
    }
    try {
        Manifest manifest;
        manifest.add({u"# kind"_s, u"site"_s, u"page"_s, u"value"_s});
        for (const QString& dir : {args[1], args[2]})
            if (!QDir().mkpath(dir))
                throw Failure(u"cannot make "_s + dir);
        buildSeparate(QDir(args[1]).absolutePath(), manifest);
        buildSingle(QDir(args[2]).absolutePath(), manifest);
        manifest.save(args[3]);
    } catch (const Failure& f) {
        std::fprintf(stderr, "site_builder: %s\n", f.what());
        return 1;
    }
    return 0;
}
