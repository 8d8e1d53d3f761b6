/*
 * Links each settings key to a pair of text conversions on a Settings member, so reading and
 * writing the settings file share one table. ReadSettingsFile decodes the file once and, for each
 * key in SettingsReadOrder, looks up that key's text together with its default and stores it
 * through the field's read function. WriteSettingsFile walks SettingsWriteOrder and writes each
 * member through its write function, using the key's default text where the member is empty. Keys
 * are found by a linear search of the table.
 */
#include "settings/settings.h"

#include "base/textfile.h"

#include "settings/settingsfile.h"
#include "settings/settingskeys.h"

#include <QHash>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// One field of Settings, with its text conversions.
struct Field {
    QLatin1String key;
    // read parses the text into the member; write gives nullopt when the member is unset, which
    // the writer replaces with the default.
    std::function<void(Settings&, const QString&)> read;
    std::function<std::optional<QString>(const Settings&)> write;
};

// Strings pass unchanged and integers go through QString::number; for doubles, 8160.0 becomes
// "8160" through qint64 instead of exponent form, while 12.5 becomes "12.5" with up to 15
// significant digits.
template <class T> std::optional<QString> asText(const std::optional<T>& value) {
    if (!value)
        return std::nullopt;
    if constexpr (std::is_same_v<T, QString>)
        return *value;
    else if constexpr (std::is_floating_point_v<T>)
        // Whole numbers as plain digits ("8160"), however large.
        return *value == std::trunc(*value) ? QString::number(qint64(*value))
                                            : QString::number(*value, 'g', 15);
    else
        return QString::number(*value);
}

const std::vector<Field>& fields() {
    using S = Settings;
    // text, number, colour and integer each build a (reader, writer) pair over a member pointer;
    // they differ only in the parse function, and all of them write through asText.
    auto text = [](std::optional<QString> S::*member) {
        return std::pair{[member](S& s, const QString& v) { s.*member = v; },
                         [member](const S& s) { return asText(s.*member); }};
    };
    auto number = [](std::optional<double> S::*member) {
        return std::pair{[member](S& s, const QString& v) { s.*member = parseSettingNumber(v); },
                         [member](const S& s) { return asText(s.*member); }};
    };
    auto colour = [](std::optional<quint32> S::*member) {
        return std::pair{[member](S& s, const QString& v) { s.*member = parseSettingColor(v); },
                         [member](const S& s) { return asText(s.*member); }};
    };
    auto integer = [](std::optional<qint16> S::*member) {
        return std::pair{[member](S& s, const QString& v) { s.*member = parseSettingInteger(v); },
                         [member](const S& s) { return asText(s.*member); }};
    };
    auto field = [](const char* key, auto conversions) {
        return Field{QLatin1String(key), conversions.first, conversions.second};
    };
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe.
    static const std::vector<Field> all = {
        field("DiaryDir", text(&S::diaryDir)),
        field("FontName", text(&S::fontName)),
        field("FontSize", number(&S::fontSize)),
        field("FrameName", text(&S::frameName)),
        field("FrameTitle", text(&S::frameTitle)),
        field("PictureDir", text(&S::pictureDir)),
        Field{QLatin1String("SepLeft"),
              [](S& s, const QString& v) { s.sepLeft = parseSettingNumber(v); },
              [](const S& s) -> std::optional<QString> {
                  // SepLeft has its own writer: the stored double is narrowed to float and
                  // formatted by formatSepLeft instead of asText.
                  if (!s.sepLeft)
                      return std::nullopt;
                  return formatSepLeft(float(*s.sepLeft));
              }},
        field("BackColor", colour(&S::backColor)),
        field("TextColor", colour(&S::textColor)),
        field("FormLeft", number(&S::formLeft)),
        field("FormTop", number(&S::formTop)),
        field("ClickRead", integer(&S::clickRead)),
        field("TitleDraw", integer(&S::titleDraw)),
        field("TitleFormat", integer(&S::titleFormat)),
        field("LabelFormat", integer(&S::labelFormat)),
        field("TitleBack", colour(&S::titleBack)),
        field("TitleColor", colour(&S::titleColor)),
        field("BackMusic", text(&S::backMusic)),
        field("PhotoDiary", integer(&S::photoDiary)),
        field("DiaryMode", integer(&S::diaryMode)),
        field("OutStyle", integer(&S::outStyle)),
        field("TitlePoint", integer(&S::titlePoint)),
        field("BaseFontSize", text(&S::baseFontSize)),
        field("EraDates", integer(&S::eraDates)),
        field("SiteAddress", text(&S::siteAddress)),
    };
    return all;
}

// Every key in SettingsReadOrder and SettingsWriteOrder needs an entry in fields(); a key without
// one reaches Q_UNREACHABLE.
const Field& fieldOf(QLatin1String key) {
    for (const Field& f : fields())
        if (f.key == key)
            return f;
    Q_UNREACHABLE();
}

} // namespace

Settings ReadSettingsFile(const QString& file) {
    // Read and decoded once; every key is looked up in the same text.
    const QString text = textfile::readText(file).value_or(QString());
    Settings settings;
    for (const SettingKey& key : SettingsReadOrder)
        fieldOf(key.name).read(settings, ReadSettingFromText(text, QLatin1String(SettingsSection),
                                                             key.name, key.defaultValue));
    return settings;
}

bool WriteSettingsFile(const QString& file, const Settings& settings, QString* error) {
    // Defaults come from SettingsReadOrder only; a key that is in the write order but not the read
    // order falls back to an empty string from value().
    QHash<QString, QString> defaults;
    for (const SettingKey& key : SettingsReadOrder)
        defaults.insert(QString(key.name), QString(key.defaultValue));
    QList<QPair<QString, QString>> ordered;
    // Lines are written in SettingsWriteOrder order, and each holds the member's text or else the
    // key's default.
    for (QLatin1String key : SettingsWriteOrder)
        ordered.append(
            {QString(key), fieldOf(key).write(settings).value_or(defaults.value(QString(key)))});
    return WriteSettings(file, QLatin1String(SettingsSection), ordered, error);
}
