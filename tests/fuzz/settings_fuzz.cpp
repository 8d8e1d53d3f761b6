// Any bytes as a settings file: every key reads without a line end or blanks at its ends, and
// the value converts or not without harm.
#include "base/textfile.h"
#include "fuzzcheck.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = textfile::decode(fuzzBytes(data, size));
    const QString missing = QStringLiteral("\r<missing>\r");
    for (const SettingKey& key : SettingsReadOrder) {
        const QString value = ReadSettingFromText(text, SettingsSection, key.name, missing);
        if (value == missing)
            continue;
        fuzzCheck(!value.contains(u'\r') && !value.contains(u'\n'), "line end in a value", value);
        fuzzCheck(value.isEmpty() || (value.front() != u' ' && value.front() != u'\t' &&
                                      value.back() != u' ' && value.back() != u'\t'),
                  "blank at an end of a value", value);
        (void)parseSettingNumber(value);
        (void)parseSettingLong(value);
        (void)parseSettingInteger(value);
        (void)parseSettingColor(value);
    }
    return 0;
}
