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

// A check box stores "0", "1", or "2" for greyed.
inline QString checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

// Sets a check box from a stored value. Nothing when the box refuses the value;
// otherwise whether the value changed, which is when its click handler runs.
inline std::optional<bool> setCheckValue(QCheckBox* box, int value) {
    if (value < 0 || value > 2)
        return std::nullopt;
    const Qt::CheckState state = value == 0   ? Qt::Unchecked
                                 : value == 1 ? Qt::Checked
                                              : Qt::PartiallyChecked;
    if (state == Qt::PartiallyChecked)
        box->setTristate(true);
    const bool changed = box->checkState() != state;
    box->setCheckState(state);
    return changed;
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
