/*
 * Tests programDirFor, which chooses the folder for the program's files from the executable's
 * folder and an environment. In these cases a folder counts as installed when the
 * share/applications folder beside its parent holds this app's desktop entry, or when the user
 * cannot write it. An installed folder yields XDG_DATA_HOME/zeruriru4, or
 * HOME/.local/share/zeruriru4 when that variable is unset, empty or relative. Every other folder
 * is portable and comes back as given.
 */
#include "platform/programdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Path of this app's desktop entry relative to an install prefix, built from the app id the build
// defines.
const QString desktopFile =
    u"share/applications/"_s + QLatin1String(ZERURIRU4_APP_ID) + u".desktop"_s;

// Creates an empty file and its parent folders. A failed ASSERT here returns from this helper
// only, not from the calling test.
void makeFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Holds only HOME and, when given, XDG_DATA_HOME, so the variable's absent, empty and set states
// can each be tested apart from the real environment.
QProcessEnvironment environment(const QString& home, const std::optional<QString>& dataHome) {
    QProcessEnvironment env;
    env.insert(u"HOME"_s, home);
    if (dataHome)
        env.insert(u"XDG_DATA_HOME"_s, *dataHome);
    return env;
}

} // namespace

// All cases share one temporary root. Each uses its own subfolder, so files made for one case
// cannot mark another as installed.
TEST(ProgramDir, PortableCopiesKeepTheirFilesBesideThemInstalledOnesInTheUsersDataFolder) {
    QTemporaryDir temp;
    const QString root = temp.path();
    const QString home = root + u"/home"_s;
    const QString userData = home + u"/.local/share/zeruriru4"_s;
    // Each case lays out its folder under root; "" for a folder that is not created.
    struct Case {
        const char* name;
        QString exeDir;
        QStringList files;
        std::optional<QString> dataHome;
        QString expected;
    };
    const Case cases[] = {
        {"copied into any folder",
         root + u"/any/where"_s,
         {},
         std::nullopt,
         root + u"/any/where"_s},
        {"copied into a bin folder of its own",
         root + u"/mine/bin"_s,
         {},
         std::nullopt,
         root + u"/mine/bin"_s},
        {"a bin folder whose share has another program's entry",
         root + u"/other/bin"_s,
         {root + u"/other/share/applications/org.example.Other.desktop"_s},
         std::nullopt,
         root + u"/other/bin"_s},
        {"the build folder, with the variable set",
         root + u"/build/src"_s,
         {},
         root + u"/data"_s,
         root + u"/build/src"_s},
        {"installed, variable unset",
         root + u"/prefix/bin"_s,
         {root + u"/prefix/"_s + desktopFile},
         std::nullopt,
         userData},
        {"installed, variable empty",
         root + u"/prefix/bin"_s,
         {root + u"/prefix/"_s + desktopFile},
         u""_s,
         userData},
        {"installed, variable relative",
         root + u"/prefix/bin"_s,
         {root + u"/prefix/"_s + desktopFile},
         u"data"_s,
         userData},
        {"installed, variable set",
         root + u"/prefix/bin"_s,
         {root + u"/prefix/"_s + desktopFile},
         root + u"/data/"_s,
         root + u"/data/zeruriru4"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(c.exeDir));
        for (const QString& file : c.files)
            makeFile(file);
        EXPECT_EQ(programDirFor(c.exeDir, environment(home, c.dataHome)), c.expected);
    }
}

// The build's output folder has no desktop entry beside it, so it stays portable even though the
// environment points at missing folders. The comparison is made after cleanPath.
TEST(ProgramDir, TheRealBuildFolderIsPortable) {
    const QString buildDir = QFileInfo(QStringLiteral(ZERURIRU4_EXECUTABLE)).absolutePath();
    EXPECT_EQ(programDirFor(buildDir, environment(u"/nonexistent"_s, u"/nonexistent"_s)),
              QDir::cleanPath(buildDir));
}

// Skipped under root, which can write a folder without the write bit and so would see it as
// portable.
TEST(ProgramDir, AFolderTheUserCannotWriteCountsAsInstalled) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root can write every folder";
    QTemporaryDir temp;
    const QString exeDir = temp.path() + u"/readonly"_s;
    ASSERT_TRUE(QDir().mkpath(exeDir));
    ASSERT_TRUE(QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::ExeOwner));
    const QString dir = programDirFor(exeDir, environment(temp.path(), std::nullopt));
    // Write permission is restored before the check so the temporary folder can still be removed
    // if the expectation fails.
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(dir, temp.path() + u"/.local/share/zeruriru4"_s);
}
