#include "base/textfile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList filesUnder(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

// --version and --help answer in a terminal: without a display, and without touching a
// file, whether the copy is portable (its folder would get the settings) or not.
TEST(CommandLine, VersionAndHelpPrintAndEndWithoutOpeningAWindowOrWritingAFile) {
    QTemporaryDir temp;
    const QString portable = temp.path() + u"/portable"_s;
    ASSERT_TRUE(QDir().mkpath(portable));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZERURIRU4_EXECUTABLE), portable + u"/zeruriru4"_s));
    ASSERT_TRUE(QDir().mkpath(temp.path() + u"/home"_s));
    ASSERT_TRUE(QDir().mkpath(temp.path() + u"/runtime"_s));
    ASSERT_TRUE(QFile::setPermissions(temp.path() + u"/runtime"_s,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList before = filesUnder(temp.path());

    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        {"--version", "zeruriru4 " ZERURIRU4_VERSION "\n"},
        {"-v", "zeruriru4 " ZERURIRU4_VERSION "\n"},
        {"--help", "--version"},
        {"-h", "--help"},
        {"--help-all", "--search"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcessEnvironment env;
        env.insert(u"HOME"_s, temp.path() + u"/home"_s);
        env.insert(u"XDG_DATA_HOME"_s, temp.path() + u"/home/data"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, temp.path() + u"/home/config"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, temp.path() + u"/runtime"_s);
        env.insert(u"TMPDIR"_s, temp.path() + u"/tmp"_s);
        env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM: a window could not open.
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(temp.path());
        process.start(portable + u"/zeruriru4"_s, {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QByteArray out = process.readAllStandardOutput();
        if (QByteArray(c.expected).endsWith('\n'))
            EXPECT_EQ(out, QByteArray(c.expected));
        else
            EXPECT_TRUE(out.contains(c.expected)) << out.toStdString();
        EXPECT_EQ(filesUnder(temp.path()), before);
    }
}

// An option the program does not know, a mistyped one included, is said in the terminal
// with the way to the help, and ends with 2: no window, no abort without a display. Qt's own
// options still reach the window.
TEST(CommandLine, AnUnknownOptionIsSaidAndEndsWithTwo) {
    const struct {
        QStringList arguments;
        int code;
        const char* said;
    } cases[] = {
        {{u"--foo"_s}, 2, "zeruriru4: 不明なオプション: --foo\n使い方は zeruriru4 --help"},
        {{u"--serch"_s, u"学校"_s}, 2, "不明なオプション: --serch"},
        {{u"-x"_s}, 2, "不明なオプション: -x"},
        {{u"-platform"_s, u"offscreen"_s, u"--version"_s}, 0, ""},
        {{u"--style=fusion"_s, u"-v"_s}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZERURIRU4_EXECUTABLE), c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.code);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
        if (c.code == 2) {
            EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        }
    }
}

// The window is a library beside the executable. A copy made of the executable alone says
// in the terminal what it lacks and where it looks for it, and ends with 1 without writing
// anything; with the library beside it, the same copy starts its window.
TEST(CommandLine, ACopyWithoutItsWindowLibrarySaysWhatIsMissing) {
    QTemporaryDir temp;
    const QString portable = temp.path() + u"/portable"_s;
    ASSERT_TRUE(QDir().mkpath(portable));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZERURIRU4_EXECUTABLE), portable + u"/zeruriru4"_s));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    const QStringList before = filesUnder(temp.path());

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(portable + u"/zeruriru4"_s, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains(u"画面の部品 libzeruriru4-window.so を読み込めません"_s))
        << err.toStdString();
    EXPECT_TRUE(err.contains(portable + u"/libzeruriru4-window.so"_s)) << err.toStdString();
    EXPECT_EQ(filesUnder(temp.path()), before);

    // Beside it, the library starts the window: a first run, answered by a settings file.
    const QString library = QStringLiteral(ZERURIRU4_WINDOW_LIBRARY_FILE);
    ASSERT_TRUE(QFile::copy(library, portable + u'/' + QFileInfo(library).fileName()));
    QTemporaryDir diary;
    ASSERT_TRUE(textfile::writeText(portable + u"/kovrane4.ini"_s,
                                    u"[Kovrane4]\r\nDiaryDir="_s + diary.path()));
    process.start(portable + u"/zeruriru4"_s, {});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(portable + u"/zeruriru4.lock"_s) && waited.elapsed() < 20000)
        QThread::msleep(20);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Its shutdown wrote every setting back.
    const auto lines = textfile::readLines(portable + u"/kovrane4.ini"_s);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), 26); // the section and the 25 keys
}

// --help is made from the command table: in Japanese only, every command with its exit codes,
// and wrapped the Japanese way, so that no line starts with a closing mark nor goes past 80
// columns.
TEST(CommandLine, HelpIsJapaneseWrappedAsJapaneseIsAndListsEveryCommandsExitCodes) {
    QProcess process;
    process.start(QStringLiteral(ZERURIRU4_EXECUTABLE), {u"--help"_s});
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* english : {"Usage", "Options", "Arguments", "Displays", "help on"})
        EXPECT_FALSE(help.contains(QLatin1String(english))) << english;
    const QStringList commands = {u"--search"_s,     u"--on-this-day"_s, u"--stats"_s,
                                  u"--book"_s,       u"--export-text"_s, u"--rebuild-site"_s,
                                  u"--check-site"_s, u"--help"_s,        u"--version"_s};
    const QStringList blocks = help.split(u"\n\n"_s);
    for (const QString& command : commands) {
        const auto block = std::find_if(blocks.cbegin(), blocks.cend(), [&](const QString& b) {
            return b.startsWith(u"zeruriru4 "_s + command);
        });
        ASSERT_NE(block, blocks.cend()) << command.toStdString();
        EXPECT_TRUE(block->contains(u"\n    終了コード: 0"_s)) << block->toStdString();
    }
    EXPECT_TRUE(help.contains(u"--force  "_s));
    EXPECT_TRUE(help.contains(u"0 見つかった、1 見つからない、2 エラー"_s));
    const QString closing = u"」』）、。，．・ー…？！"_s;
    for (const QString& line : help.split(u'\n')) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        EXPECT_FALSE(closing.contains(text.front())) << line.toStdString();
        EXPECT_FALSE(QStringLiteral("「（『").contains(text.back())) << line.toStdString();
        int columns = 0;
        for (const char32_t c : line.toUcs4())
            columns += c >= 0x2E80 ? 2 : 1;
        EXPECT_LE(columns, 80) << line.toStdString();
    }
}
