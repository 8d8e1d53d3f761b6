/*
 * Runs the --import command line. It parses the options, reads the diary's place and settings, and
 * reads the chosen source. It then plans the import and either prints the plan (--dry-run) or
 * writes the days and refreshes the search index. PageSettingsOf and ImportTargetOf turn the
 * settings file into the target that planning and writing share. Results go to out and messages to
 * err, and the exit status is 0, 1, 2 or a stop signal's own code.
 */
#include "import/importcommand.h"

#include "base/stopsignals.h"
#include "diary/folderlayout.h"
#include "import/importwriter.h"
#include "search/searchindex.h"
#include "settings/settingskeys.h"

#include <QDir>

namespace {

// Writes the UTF-8 bytes and flushes at once, so lines on out and err appear in the order they
// were said.
void say(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

// Returns 2 so callers can end with return fail(...); the message gets the program prefix and a
// newline.
int fail(std::FILE* err, const QString& text) {
    say(err, QStringLiteral("zeruriru4: ") + text + u'\n');
    return 2;
}

const QString usage =
    QStringLiteral("（使い方: zeruriru4 --import dayone|jrnl|rednotebook|almanah|text パス "
                   "[--existing append|skip] [--dry-run]）");

// Tabs and line breaks become spaces so each dry-run line keeps exactly three tab-separated
// fields.
QString oneLine(QString text) {
    text.replace(u'\t', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

// Each unset setting falls back to its default; titlePoint and photoDiary are on only when the
// value is exactly 1.
PageSettings PageSettingsOf(const Settings& s) {
    PageSettings page;
    page.backColor = s.backColor.value_or(0xFFFFFF);
    page.textColor = s.textColor.value_or(0);
    page.titleBack = s.titleBack.value_or(0xC0FFC0);
    page.titleColor = s.titleColor.value_or(0);
    page.baseFontSize = s.baseFontSize.value_or(QStringLiteral("4"));
    page.pictureDir = s.pictureDir.value_or(QStringLiteral("pict"));
    page.titlePoint = s.titlePoint && *s.titlePoint == 1;
    page.photoDiary = s.photoDiary && *s.photoDiary == 1;
    const bool singleSheet = s.diaryMode && *s.diaryMode == 0;
    // As the settings panel gives it: a photo diary of single-sheet mode keeps the header
    // table, where the month sheet finds each day's photo.
    page.titleDraw = (s.titleDraw && *s.titleDraw == 1) || (page.photoDiary && singleSheet);
    // Only -1 to 2 are kept; any other value, such as 5, becomes -1.
    page.titleFormat =
        s.titleFormat && *s.titleFormat >= -1 && *s.titleFormat < 3 ? *s.titleFormat : -1;
    return page;
}

ImportTarget ImportTargetOf(const Settings& settings, const QString& programDir) {
    return {SiteRebuildOf(settings, programDir), PageSettingsOf(settings)};
}

int RunImportCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                     std::FILE* err) {
    QStringList words = arguments;
    bool dryRun = false;
    ExistingDays existing = ExistingDays::Append;
    QStringList positional;
    // Options may stand anywhere among the words; "--existing" takes the next word as its value
    // unless written "--existing=value".
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QStringLiteral("--dry-run")) {
            dryRun = true;
        } else if (w == QStringLiteral("--existing") ||
                   w.startsWith(QStringLiteral("--existing="))) {
            // "--existing" as the last word gets an empty value, which fails below with the usage.
            const QString value = w.contains(u'=')       ? w.section(u'=', 1)
                                  : i + 1 < words.size() ? words[++i]
                                                         : QString();
            if (value == QStringLiteral("append"))
                existing = ExistingDays::Append;
            else if (value == QStringLiteral("skip"))
                existing = ExistingDays::Skip;
            else
                return fail(err, QStringLiteral("--existing には append か skip を指定して"
                                                "ください: ") +
                                     value + u'\n' + usage);
        } else if (w.startsWith(QStringLiteral("--")) && w.size() > 2) {
            return fail(err, QStringLiteral("--import には使えないオプションです: ") + w + u'\n' +
                                 usage);
        } else {
            // A bare "--" is not treated as an option and lands here as a positional word.
            positional.append(w);
        }
    }
    // Exactly two positional words: the source kind, then the path.
    if (positional.size() != 2)
        return fail(err, QStringLiteral("読み込む日記の種類とパスを指定してください。") + usage);
    const std::optional<ImportKind> kind = ImportKindOf(positional[0]);
    if (!kind)
        return fail(err, QStringLiteral("知らない種類です: ") + positional[0] + u'\n' + usage);

    // ReadDiaryPlace is handed err, so no further message is added here.
    if (!ReadDiaryPlace(place, err))
        return 2;
    const Settings settings =
        ReadSettingsFile(place.programDir + u'/' + QLatin1String(SettingsFileName));
    const ImportTarget target = ImportTargetOf(settings, place.programDir);

    // A source that cannot be read stops before anything is planned, with exit status 2.
    const ImportRead read = ReadImportSource(*kind, positional[1]);
    if (!read.error.isEmpty())
        return fail(err, read.error);
    const ImportPlan plan = PlanImport(read.entries, *kind, target, existing);
    // The dry run returns the same 0 or 1 that a real run with this plan would.
    if (dryRun) {
        QString lines;
        for (const DayPlan& day : plan.days) {
            lines += DateText(day.date) + u'\t';
            lines += day.action == DayAction::New      ? QStringLiteral("new")
                     : day.action == DayAction::Append ? QStringLiteral("append")
                                                       : QStringLiteral("skip");
            lines += u'\t' + oneLine(day.title) + u'\n';
        }
        say(out, lines);
        // The characters listed are those countReferences found not encodable, each named once,
        // with the total count of occurrences.
        if (!plan.referenced.isEmpty())
            say(err, QStringLiteral("zeruriru4: Shift_JIS にない文字 %1 字（%2）は文字参照"
                                    "（&#N;）で残します。\n")
                         .arg(plan.referencedCount)
                         .arg(plan.referenced));
        return plan.count(DayAction::New) + plan.count(DayAction::Append) > 0 ? 0 : 1;
    }
    // Every day is a skip here, so there is nothing to write and the status is 1.
    if (plan.count(DayAction::New) + plan.count(DayAction::Append) == 0) {
        say(err, QStringLiteral("zeruriru4: 読み込む日記はありません（%1日はすべてそのままです）\n")
                     .arg(plan.days.size()));
        return 1;
    }
    // Ctrl+C, SIGTERM or SIGHUP stop it between two days: each day as it was or whole, and the
    // calendars and the index brought up to the days written.
    stopsignals::catchStopSignals();
    // The progress callback returns false once a stop signal arrives, which asks RunImport to stop
    // before the next day.
    const ImportResult result = RunImport(
        plan, target, [](int, int, const QDate&) { return !stopsignals::stopRequested(); });
    // The days written are listed before the error check, so a failed run still tells which days
    // are complete.
    for (const QDate& day : result.written)
        say(out, QStringLiteral("書きました: ") + DateText(day) + u'\n');
    const QString written =
        QStringLiteral("書いた日: %1日（それぞれ全部書けています）").arg(result.written.size());
    // On failure it returns 2 without refreshing the search index.
    if (!result.ok)
        return fail(err, result.error + u'\n' + written);
    // The search index follows the pages written, as a save keeps it.
    SearchIndex index(target.site.root, target.site.extension, place.indexFile);
    index.refresh();
    QString error;
    // A failed index save is only reported; the exit status stays that of the import.
    if (!index.save(&error))
        say(err, QStringLiteral("zeruriru4: 検索の索引を保存できませんでした（次の検索で作り直し"
                                "ます）: ") +
                     error + u'\n');
    // A stop by signal exits with that signal's code and skips the summary, after the index has
    // caught up with the days written.
    if (const int signal = stopsignals::stopSignal(); result.cancelled && signal != 0) {
        fail(err, QString::fromUtf8(stopsignals::stoppedText(signal)) + u'\n' + written);
        return stopsignals::exitCodeFor(signal);
    }
    say(out, ImportSummary(result) + u'\n');
    // Status 1 when every day ended up skipped.
    return result.newDays + result.appendedDays > 0 ? 0 : 1;
}
