#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Fuzz input as bytes, and as text for the targets that take text (invalid UTF-8 reads as
// U+FFFD, so every input is some text).
inline QByteArray fuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
inline QString fuzzText(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken property is a finding like a crash: say what broke and stop, so libFuzzer keeps
// the input.
inline void fuzzCheck(bool ok, const char* what, const QString& detail = QString()) {
    if (ok)
        return;
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}
