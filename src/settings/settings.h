#pragma once

#include <QString>
#include <optional>

// Every value of the settings file, typed. A read leaves a field empty when its text does
// not convert, so the control that shows it keeps what it had; the window fills every
// field before a write.
struct Settings {
    std::optional<QString> diaryDir;
    std::optional<QString> fontName;
    std::optional<double> fontSize; // points
    std::optional<QString> frameName;
    std::optional<QString> frameTitle;
    std::optional<QString> pictureDir;
    std::optional<double> sepLeft; // twips
    std::optional<quint32> backColor;
    std::optional<quint32> textColor;
    std::optional<double> formLeft; // twips
    std::optional<double> formTop;
    std::optional<qint16> clickRead; // check box: 0, 1, or 2 for greyed
    std::optional<qint16> titleDraw;
    std::optional<qint16> titleFormat; // list index, -1 for none
    std::optional<qint16> labelFormat;
    std::optional<quint32> titleBack;
    std::optional<quint32> titleColor;
    std::optional<QString> backMusic;
    std::optional<qint16> photoDiary;
    std::optional<qint16> diaryMode; // the index of the mode option to switch on
    std::optional<qint16> outStyle;  // the index of the style option, 3 for none
    std::optional<qint16> titlePoint;
    std::optional<QString> baseFontSize;
    std::optional<qint16> eraDates;     // check box: dates with era years (和暦)
    std::optional<QString> siteAddress; // the published site's address ("https://…/"), or empty
};

// Every key of the file, each with its default when missing.
Settings ReadSettingsFile(const QString& file);
// Writes every key in the write order with one read and one atomic write; an empty field
// writes its default. False when the file could not be written.
bool WriteSettingsFile(const QString& file, const Settings& settings, QString* error = nullptr);
