// DecodeMarkup against the literal rule it implements in linear time.
#include "diary/daypage.h"
#include "diary/decodereference.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = fuzzText(data, size);
    const QString decoded = DecodeMarkup(line);
    fuzzCheck(decoded.size() <= line.size(), "decoding made the line longer", line);
    // The literal rule is quadratic: compare on lines of a size it handles quickly.
    if (line.size() <= 512)
        fuzzCheck(decoded == literalDecodeMarkup(line), "differs from the literal rule", line);
    return 0;
}
