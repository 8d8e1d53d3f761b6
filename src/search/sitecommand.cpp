#include "search/sitecommand.h"

#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "web/siterebuild.h"

#include <QDir>

namespace {

void say(std::FILE* to, const QString& text) {
    std::fputs(text.toUtf8().constData(), to);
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
    const SiteRebuildResult result = RebuildSite(job);
    for (const QString& file : result.written)
        say(out, QStringLiteral("書きました: ") + QDir::toNativeSeparators(file) + u'\n');
    if (!result.ok) {
        say(err, QStringLiteral("zeruriru4: ") + result.error + u'\n');
        return 2;
    }
    say(out,
        QStringLiteral("%1か月分を作り直しました。変わったファイル %2、そのままのファイル %3\n")
            .arg(result.months)
            .arg(result.changed)
            .arg(result.unchanged));
    return 0;
}
