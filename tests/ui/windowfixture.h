#pragma once

#include "app/startup.h"
#include "base/textfile.h"
#include "fakes/fakeprompts.h"
#include "fakes/fakeshell.h"
#include "fakes/filebytes.h"
#include "platform/desktop.h"
#include "ui/mainwindow.h"
#include "ui/toolbar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The Windows Japanese font names stand for the IPA fonts, as in the program, while it
// lives; other tests lay the window out without the substitutes.
struct WindowsFontNames {
    WindowsFontNames() { substituteWindowsJapaneseFonts(); }
    ~WindowsFontNames() {
        for (const QString& name : QFont::substitutions())
            QFont::removeSubstitutions(name);
    }
    WindowsFontNames(const WindowsFontNames&) = delete;
    WindowsFontNames& operator=(const WindowsFontNames&) = delete;
};

// A main window on a temporary program folder and diary folder, with fake prompts
// and shell, on 14 June 2002.
class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir programTemp;
    QTemporaryDir diaryTemp;
    QString programDir = programTemp.path();
    QString diaryDir = diaryTemp.path();
    FakePrompts prompts;
    FakeShell shell;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DiaryProgram> program;

    QString settingsPath() const { return programDir + QStringLiteral("/kovrane4.ini"); }

    void writeSettings(const QStringList& lines) {
        ASSERT_TRUE(textfile::writeText(settingsPath(), lines.join(QStringLiteral("\r\n"))));
    }
    // A settings file naming the diary folder, plus the given key lines.
    void writeSettingsWith(const QStringList& keyLines) {
        writeSettings(
            QStringList{QStringLiteral("[Kovrane4]"), QStringLiteral("DiaryDir=") + diaryDir} +
            keyLines);
    }

    DiaryProgram::StartResult start(const QDate& today = QDate(2002, 6, 14)) {
        window = std::make_unique<MainWindow>(programDir, today, prompts, shell);
        return startWindow();
    }
    // Runs start-up on the window already made. The topic groups are read once the window is
    // painted and the rest when wanted; unless told otherwise this reads them all now.
    DiaryProgram::StartResult startWindow(bool waitForTopics = true) {
        program = std::make_unique<DiaryProgram>(*window, programDir, prompts, shell);
        const DiaryProgram::StartResult result = program->startUp();
        if (waitForTopics && result == DiaryProgram::StartResult::Ready)
            program->showTopics();
        return result;
    }

    template <class T = QWidget> T* control(const char* name) const {
        auto* w = window->findChild<T*>(QLatin1String(name));
        if (!w && QLatin1String(name) == QLatin1String("Form1"))
            w = qobject_cast<T*>(window.get());
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Opens the settings panel as its toolbar button does; its controls are made then.
    void openSettings() const {
        auto* panel = window->findChild<QWidget*>(QStringLiteral("Picture2"));
        if (!panel || panel->isHidden())
            window->MenuClick(Toolbar::Settings);
    }
    // A control of the settings panel: a closed panel is opened and closed again, as a
    // person would before and after setting it.
    template <class T = QWidget> T* settingsControl(const char* name) const {
        auto* panel = window->findChild<QWidget*>(QStringLiteral("Picture2"));
        const bool wasOpen = panel && !panel->isHidden();
        openSettings();
        T* w = control<T>(name);
        if (!wasOpen)
            window->MenuClick(Toolbar::Settings);
        return w;
    }
    QString labelText(const char* name) const { return control<QLabel>(name)->text(); }
    QColor backOf(const char* name) const {
        const QWidget* w = control(name);
        return w->palette().color(w->backgroundRole());
    }
    // The pointer moves over a control, as the mouse would send it.
    static void moveOver(QWidget* w, QPoint at = QPoint(2, 2),
                         Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    static QByteArray bytes(const QString& path) { return fileBytes(path); }
    static void writeBytes(const QString& path, const QByteArray& data) { putBytes(path, data); }
};

// A window started on a settings file that names the diary folder.
class StartedWindowTest : public WindowTest {
protected:
    void SetUp() override {
        writeSettingsWith({});
        ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    }
};
