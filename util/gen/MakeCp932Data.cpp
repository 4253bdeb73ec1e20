// Writes util/Cp932Data.cpp, the CP932 table built into the program off Windows, from this
// machine's iconv: what every single byte and every lead and trail pair decodes to, and what every
// character of the Basic Multilingual Plane encodes to where that is not simply the lowest code
// that decodes to it. Run it through the cp932-data target; the test of the table compares the
// data with iconv wherever iconv is there.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class TProbe { Ok, Invalid, Incomplete };

// A sequence either decodes whole to one UTF-16 unit or gives none; one that is cut short (a byte
// alone that needs a second) is a lead byte.
TProbe Decode(iconv_t cd, const unsigned char* bytes, int n, std::uint16_t& unit) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, bytes, static_cast<std::size_t>(n));
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = static_cast<std::size_t>(n), outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return errno == EINVAL ? TProbe::Incomplete : TProbe::Invalid;
    if (inLeft != 0 || outPtr - out != 2) return TProbe::Invalid;
    unit = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) |
                                      (static_cast<unsigned char>(out[1]) << 8));
    return TProbe::Ok;
}

// The code of one unit, 0xFFFF when the encoder refuses it.
std::uint16_t Encode(iconv_t cd, std::uint16_t unit) {
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    unsigned char out[8];
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
        return 0xFFFF;
    const long n = outPtr - reinterpret_cast<char*>(out);
    if (n == 1) return out[0];
    if (n == 2 && out[0] >= 0x80) return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    std::fprintf(stderr, "U+%04X encodes to %ld bytes: not a CP932 this table can hold\n", unit, n);
    std::exit(1);
}

struct TSpan {
    unsigned code, count, unit; // unit 0: the units are listed
};

// Prints the numbers perLine to a line, each followed by a comma.
void PrintList(std::FILE* f, const std::vector<unsigned>& values, int perLine, const char* format) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::fprintf(f, i % perLine == 0 ? "    " : " ");
        std::fprintf(f, format, values[i]);
        std::fputc(',', f);
        if (i % perLine == static_cast<std::size_t>(perLine - 1) || i + 1 == values.size())
            std::fputc('\n', f);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeCp932Data OUTPUT.cpp\n");
        return 2;
    }
    const iconv_t decoder = iconv_open("UTF-16LE", "CP932");
    const iconv_t encoder = iconv_open("CP932", "UTF-16LE");
    if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "MakeCp932Data: this system's iconv has no CP932\n");
        return 1;
    }

    std::vector<unsigned> single(256, 0xFFFD);
    std::vector<bool> lead(256);
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        std::uint16_t unit = 0;
        const TProbe result = Decode(decoder, &byte, 1, unit);
        if (result == TProbe::Ok) single[b] = unit;
        lead[b] = result == TProbe::Incomplete;
    }

    // Every pair that decodes, in the order of its code, as the program probed them.
    std::vector<std::uint16_t> pairUnit(65536, 0);
    for (int l = 0; l < 256; ++l) {
        if (!lead[l]) continue;
        for (int t = 0x21; t < 256; ++t) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(l),
                                            static_cast<unsigned char>(t)};
            std::uint16_t unit = 0;
            if (Decode(decoder, bytes, 2, unit) == TProbe::Ok) {
                if (unit == 0 || unit == 0xFFFD) {
                    std::fprintf(stderr,
                                 "%02X %02X decodes to U+%04X, which the table cannot "
                                 "tell from no character\n",
                                 l, t, unit);
                    return 1;
                }
                pairUnit[l << 8 | t] = unit;
            }
        }
    }
    // Runs of consecutive codes; inside them, a stretch of consecutive characters long enough to
    // be worth it is one span of its own, the rest is listed.
    constexpr unsigned kLinear = 8;
    std::vector<TSpan> spans;
    std::vector<unsigned> listed;
    for (unsigned code = 0; code < 65536;) {
        if (pairUnit[code] == 0) {
            ++code;
            continue;
        }
        unsigned end = code;
        while (end < 65536 && pairUnit[end] != 0) ++end;
        for (unsigned c = code; c < end;) {
            unsigned linearEnd = c + 1;
            while (linearEnd < end && pairUnit[linearEnd] == pairUnit[linearEnd - 1] + 1)
                ++linearEnd;
            if (linearEnd - c >= kLinear) {
                spans.push_back({c, linearEnd - c, pairUnit[c]});
                c = linearEnd;
                continue;
            }
            if (spans.empty() || spans.back().unit != 0 ||
                spans.back().code + spans.back().count != c)
                spans.push_back({c, 0, 0});
            spans.back().count += linearEnd - c;
            for (; c < linearEnd; ++c) listed.push_back(pairUnit[c]);
        }
        code = end;
    }

    // What the encoder gives that the lowest code decoding to a character would not: its choice
    // among duplicated codes, and the characters it writes without any code decoding to them.
    std::vector<unsigned> lowest(65536, 0xFFFF);
    for (unsigned b = 0; b < 256; ++b)
        if (!lead[b] && single[b] != 0xFFFD && lowest[single[b]] == 0xFFFF) lowest[single[b]] = b;
    for (unsigned code = 0; code < 65536; ++code)
        if (pairUnit[code] != 0 && lowest[pairUnit[code]] == 0xFFFF) lowest[pairUnit[code]] = code;
    std::vector<unsigned> encoderChoice;
    for (unsigned unit = 0; unit < 65536; ++unit) {
        const std::uint16_t code = Encode(encoder, static_cast<std::uint16_t>(unit));
        if (code == lowest[unit]) continue;
        if (unit >= 0xD800 && unit <= 0xDFFF && code != 0xFFFF) {
            std::fprintf(stderr, "the encoder writes the surrogate U+%04X\n", unit);
            return 1;
        }
        encoderChoice.push_back(unit);
        encoderChoice.push_back(code);
    }

    std::vector<unsigned> leadRanges;
    for (unsigned b = 0; b < 256; ++b)
        if (lead[b] && (b == 0 || !lead[b - 1])) {
            unsigned last = b;
            while (last + 1 < 256 && lead[last + 1]) ++last;
            leadRanges.push_back(b);
            leadRanges.push_back(last);
        }

    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Generated from iconv's CP932 by util/gen/MakeCp932Data.cpp (the cp932-data "
                    "target).\n// Do not edit.\n");
    std::fprintf(f, "#include \"util/Cp932Data.h\"\n\n// clang-format off\nnamespace k802 {\n\n");
    std::fprintf(f, "const char16_t kCp932Single[256] = {\n");
    PrintList(f, single, 12, "0x%04X");
    std::fprintf(f, "};\n\nconst std::uint8_t kCp932LeadRanges[] = {\n");
    PrintList(f, leadRanges, 12, "0x%02X");
    std::fprintf(f, "};\nconst std::size_t kCp932LeadRangeCount = %zu;\n\n", leadRanges.size() / 2);
    std::fprintf(f, "const TCp932Span kCp932Spans[] = {\n");
    std::vector<unsigned> spanValues;
    for (const TSpan& s : spans) spanValues.insert(spanValues.end(), {s.code, s.count, s.unit});
    for (std::size_t i = 0; i < spans.size(); ++i)
        std::fprintf(f, "%s{0x%04X, %u, 0x%04X},%s", i % 4 == 0 ? "    " : " ", spans[i].code,
                     spans[i].count, spans[i].unit,
                     i % 4 == 3 || i + 1 == spans.size() ? "\n" : "");
    std::fprintf(f, "};\nconst std::size_t kCp932SpanCount = %zu;\n\n", spans.size());
    std::fprintf(f, "const char16_t kCp932Listed[] = {\n");
    PrintList(f, listed, 12, "0x%04X");
    std::fprintf(f, "};\nconst std::size_t kCp932ListedCount = %zu;\n\n", listed.size());
    std::fprintf(f, "const std::uint16_t kCp932EncoderChoice[] = {\n");
    PrintList(f, encoderChoice, 12, "0x%04X");
    std::fprintf(f, "};\nconst std::size_t kCp932EncoderChoiceCount = %zu;\n\n",
                 encoderChoice.size() / 2);
    std::fprintf(f, "} // namespace k802\n");
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%zu single bytes, %zu lead ranges, %zu spans, %zu listed pairs, %zu encoder "
                "choices\n",
                single.size(), leadRanges.size() / 2, spans.size(), listed.size(),
                encoderChoice.size() / 2);
    return 0;
}
