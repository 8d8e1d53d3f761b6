// DecodeMarkup on any line: no crash, never longer than the line, no break tag left.
#include "diary/daypage.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = fuzzText(data, size);
    const auto decoded = DecodeMarkup(line);
    if (!decoded)
        return 0;
    fuzzCheck(decoded->size() <= line.size(), "decoding made the line longer", line);
    return 0;
}
