#pragma once

#include <QByteArray>
#include <optional>

// A book of a year is some hundred thousand glyphs, and Chromium writes every glyph of vertical
// text with its own position, to eight figures. Those positions are rounded to a hundredth of a
// CSS pixel (under 0.003 mm; the rounding is carried along a column, so no error grows) and the
// page streams compressed again, which takes a third off the file. Nothing else of the PDF
// changes.
//
// Only the plain form Chromium writes is taken: one cross-reference table, direct stream
// lengths, Flate-compressed page contents. Anything else gives nullopt, and the PDF is kept as
// printed.
std::optional<QByteArray> CompactPdf(const QByteArray& pdf);

// One page's content stream, decompressed, with its glyph positions rounded (the part of
// CompactPdf a test can read).
QByteArray RoundGlyphPositions(const QByteArray& content);
