#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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
