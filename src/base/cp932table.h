#pragma once

// The CP932 decoding table, made at build time from the system's windows-31j codec (see
// tools/cp932table.cpp).
namespace cp932 {

// Lead bytes 0x81-0x9F and 0xE0-0xFC, in that order: the first byte of a two-byte character.
constexpr int leadCount = 60;
constexpr int leadIndex(unsigned char b) {
    return b >= 0x81 && b <= 0x9F ? b - 0x81 : b >= 0xE0 && b <= 0xFC ? b - 0xE0 + 31 : -1;
}

// The character of each byte that is no lead byte (0 for the lead bytes).
extern const char16_t single[256];
// The character of a lead byte and the byte after it; 0 when that byte cannot follow the
// lead: then the lead reads as loneLead and the byte is read again on its own.
extern const char16_t pairs[leadCount][256];
// What a lead byte reads as without a byte that can follow it (also at the very end).
extern const char16_t loneLead[leadCount];

} // namespace cp932
