// Writes the CP932 decoding table at build time, taken from the system's own windows-31j
// codec, so that reading a file needs no codec at run time: opening it at start-up costs
// the program the codec's data, read from disk on a cold start. The table holds what the
// codec gives for every single byte and every pair of a lead byte and any byte; a pair whose
// second byte cannot follow the lead gives the lead's own replacement, and the second byte
// is read again on its own. Any other shape of answer stops the build.
#include <QCoreApplication>
#include <QSaveFile>
#include <QStringDecoder>
#include <cstdio>

namespace {

bool isLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QString decoded(QByteArray bytes) {
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray hex(char16_t unit) {
    return "0x" + QByteArray::number(unit, 16);
}

int fail(const char* what, int lead, int trail) {
    std::fprintf(stderr, "cp932table: %s (bytes %02X %02X)\n", what, lead, trail);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932table OUTPUT.cpp\n");
        return 2;
    }
    if (!QStringDecoder("windows-31j").isValid())
        return fail("no windows-31j codec", 0, 0);

    char16_t single[256] = {};
    for (int b = 0; b < 256; ++b) {
        if (isLead(b))
            continue;
        const QString text = decoded(QByteArray(1, char(b)));
        if (text.size() != 1)
            return fail("a single byte gives no single character", b, 0);
        single[b] = text.at(0).unicode();
    }

    QByteArray out = "// Made at build time by tools/cp932table.cpp; do not edit.\n"
                     "#include \"base/cp932table.h\"\n\n"
                     "namespace cp932 {\n\nconst char16_t single[256] = {\n";
    for (int b = 0; b < 256; ++b)
        out += hex(single[b]) + (b % 16 == 15 ? ",\n" : ", ");
    out += "};\n\nconst char16_t pairs[leadCount][256] = {\n";
    QByteArray lone = "const char16_t loneLead[leadCount] = {\n";
    for (int lead = 0; lead < 256; ++lead) {
        if (!isLead(lead))
            continue;
        char16_t ownReplacement = 0;
        out += "{\n";
        for (int trail = 0; trail < 256; ++trail) {
            const QString text = decoded(QByteArray(1, char(lead)) + char(trail));
            char16_t unit = 0;
            if (text.size() == 1 && text.at(0).unicode() != 0) {
                unit = text.at(0).unicode();
            } else if (text.size() == 2 && !isLead(trail) &&
                       text.at(1).unicode() == single[trail]) {
                if (ownReplacement && ownReplacement != text.at(0).unicode())
                    return fail("a lead byte is replaced in more than one way", lead, trail);
                ownReplacement = text.at(0).unicode();
            } else {
                return fail("a pair gives an answer of an unknown shape", lead, trail);
            }
            out += hex(unit) + (trail % 16 == 15 ? ",\n" : ", ");
        }
        out += "},\n";
        if (!ownReplacement)
            return fail("a lead byte is never replaced", lead, 0);
        lone += hex(ownReplacement) + ",\n";
    }
    out += "};\n\n" + lone + "};\n\n} // namespace cp932\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail("cannot write the table", 0, 0);
    return 0;
}
