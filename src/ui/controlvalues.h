#pragma once

#include "ui/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <optional>

// How the window's controls hold the values the settings file and the pages use.
namespace controlvalues {

// A colour swatch keeps its colour value (0x00BBGGRR) beside the colour it shows.
inline void setSwatch(QLabel* swatch, quint32 value) {
    swatch->setProperty("colourValue", value);
    colours::setBack(swatch, colours::fromValue(value));
}
inline quint32 swatchValue(const QLabel* swatch) {
    return swatch->property("colourValue").toUInt();
}

// A check box stores "0", "1", or "2" for greyed. Nothing for any other value, which the
// box refuses.
inline std::optional<Qt::CheckState> checkStateOf(int value) {
    if (value < 0 || value > 2)
        return std::nullopt;
    return value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked;
}
inline qint16 checkValueOf(Qt::CheckState state) {
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}
// Shows a state on a box; a greyed one first lets the box be greyed.
inline void showCheckState(QCheckBox* box, Qt::CheckState state) {
    if (state == Qt::PartiallyChecked)
        box->setTristate(true);
    box->setCheckState(state);
}

// The body editor works with "\n"; entries and pages separate lines with CR LF.
inline QString bodyToEntry(const QString& editorText) {
    QString body = editorText;
    body.replace(u'\n', QStringLiteral("\r\n"));
    return body;
}
inline QString entryToEditor(const QString& body) {
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

inline const QString entryExists = QStringLiteral("指定日の日記：有り");
inline const QString entryMissing = QStringLiteral("指定日の日記：無し");
inline const QString frameMissing = QStringLiteral("フレーム未作成");

} // namespace controlvalues
