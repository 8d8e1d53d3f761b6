#include "search/sitecommand.h"

#include "base/controlchars.h"
#include "base/stopsignals.h"
#include "diary/conflictcopies.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "web/sitecheck.h"
#include "web/siteconflicts.h"
#include "web/siterebuild.h"

#include <QDir>

namespace {

// Links and names come from pages: their control characters are shown, never sent.
void say(std::FILE* to, const QString& text) {
    std::fputs(WithoutControls(text, ControlsAs::Escapes).toUtf8().constData(), to);
    std::fflush(to);
}

} // namespace

int RunRebuildSiteCommand(const SearchPlace& place, std::FILE* out, std::FILE* err) {
    // The same checks as every command: a settings file naming a diary folder that is there.
    if (!ReadDiaryPlace(place, err))
        return 2;
    const Settings settings =
        ReadSettingsFile(place.programDir + u'/' + QLatin1String(SettingsFileName));
    SiteRebuild job = SiteRebuildOf(settings, place.programDir);
    // A sync engine's copies of made files go to the History first; the files are made again
    // below. Day pages' copies are the user's words: they stay, and are never linked.
    const QList<ConflictCopy> made =
        FindMadeFileConflictCopies({job.root, job.diaryDir, job.extension, job.frameName});
    if (!made.isEmpty()) {
        const SiteConflictsResult moved = ResolveMadeFileConflicts(job, made);
        for (const QString& copy : moved.moved)
            say(out,
                QStringLiteral("以前の版に移しました: ") + QDir::toNativeSeparators(copy) + u'\n');
        if (!moved.ok) {
            say(err, QStringLiteral("zeruriru4: ") + moved.error + u'\n');
            return 2;
        }
        for (const ConflictCopy& copy : made)
            job.frameAndTopAgain = job.frameAndTopAgain || copy.kind == ConflictKind::FramePage ||
                                   copy.kind == ConflictKind::TopPage;
    }
    // Ctrl+C, SIGTERM or SIGHUP stop it between two files, each whole.
    stopsignals::catchStopSignals();
    job.cancelled = stopsignals::stopRequested;
    const SiteRebuildResult result = RebuildSite(job);
    for (const QString& file : result.written)
        say(out, QStringLiteral("書きました: ") + QDir::toNativeSeparators(file) + u'\n');
    if (const int signal = stopsignals::stopSignal(); result.cancelled && signal != 0) {
        say(err, QStringLiteral("zeruriru4: ") +
                     QString::fromUtf8(stopsignals::stoppedText(signal)) + u'\n');
        return stopsignals::exitCodeFor(signal);
    }
    if (!result.ok) {
        say(err, QStringLiteral("zeruriru4: ") + result.error + u'\n');
        return 2;
    }
    say(out,
        QStringLiteral("%1か月分を作り直しました。変わったファイル %2、そのままのファイル %3\n")
            .arg(result.months)
            .arg(result.changed)
            .arg(result.unchanged));
    if (!result.noFeed.isEmpty())
        say(err, QStringLiteral("zeruriru4: フィード（atom.xml）は作りませんでした。") +
                     result.noFeed + QStringLiteral("設定の「公開アドレス」を直してください。\n"));
    return 0;
}

int RunCheckSiteCommand(const SearchPlace& place, std::FILE* out, std::FILE* err) {
    const std::optional<DiaryPlace> diary = ReadDiaryPlace(place, err);
    if (!diary)
        return 2;
    const SiteCheckResult result = CheckSite(diary->diaryDir, diary->extension);
    QString lines;
    for (const BrokenLink& broken : result.broken)
        lines += BrokenLinkLine(broken) + u'\n';
    say(out, lines);
    say(err, QStringLiteral("zeruriru4: %1 ページの %2 個のリンクを確かめました。"
                            "開けないリンク: %3 個\n")
                 .arg(result.pages)
                 .arg(result.links)
                 .arg(result.broken.size()));
    return result.broken.isEmpty() ? 0 : 1;
}
