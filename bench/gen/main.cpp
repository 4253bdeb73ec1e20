// k802-gen: writes a generated exchange file, for benchmarks and trials by hand.
//   k802-gen [--entities N] [--points N] [--markers N] [--utf8] [--all-kinds] [--seed N] [-o FILE]
#include "bench/gen/ExchangeGen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    k802::TExchangeGenOptions options;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the usage message instead
        // of reading past the end of argv.
        const bool hasValue = i + 1 < argc;
        if (arg == "--utf8") {
            options.utf8 = true;
        } else if (arg == "--all-kinds") {
            options.allKinds = true;
        } else if (arg == "--entities" && hasValue) {
            // std::atoi gives 0 for text that is not a number, so "--entities x" asks for no
            // entities instead of failing.
            options.entities = std::atoi(argv[++i]);
        } else if (arg == "--points" && hasValue) {
            options.points = std::atoi(argv[++i]);
        } else if (arg == "--markers" && hasValue) {
            options.markers = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            // The seed is read as decimal. Text that is not a number gives seed 0, and the run
            // goes on.
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "-o" && hasValue) {
            output = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: k802-gen [--entities N] [--points N] [--markers N] [--utf8] "
                         "[--all-kinds] [--seed N] [-o FILE]\n");
            return 2;
        }
    }
    const std::string bytes = k802::GenerateExchange(options);
    // With no -o the bytes go to standard output, and the exit status is 1 if that stream failed.
    if (output.empty()) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return std::cout ? 0 : 1;
    }
    // Binary mode writes the CR LF endings unchanged, with no newline translation.
    std::ofstream file(output, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file is closed before it is tested, so a failure while flushing the last bytes shows in
    // the exit status.
    file.close();
    return file ? 0 : 1;
}
