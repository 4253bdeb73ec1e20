// The files that ship beside the executables, read as their readers read them: k802.bat as the
// host and cmd.exe do (bytes of the ANSI code page, CR LF), and the help text of k802-batch where
// README.md quotes it and where the program prints it.
#include "support/ScratchFolder.h"

#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using test::ReadBytes;
using test::fs::path;

const path kSource = K802_SOURCE;

bool AnsiIsCp932() {
    return k802::AnsiToText("\x82\xA0") == u"\u3042";
}

bool HasJapanese(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= 0x3000) return true;
    return false;
}

// The lines of a text whose every line ends with CR LF; a lone CR or LF, or a last line without
// its end, is reported and the text given up.
std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos || bytes.compare(end, 2, "\r\n") != 0) {
            ADD_FAILURE() << "line " << lines.size() + 1 << " does not end with CR LF";
            return {};
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The host's directive on a line: the word that starts with "#" within the first 10 bytes.
std::string Directive(const std::string& line) {
    const std::size_t hash = line.find('#');
    if (hash == std::string::npos || hash >= 10) return {};
    return line.substr(hash, line.find(' ', hash) - hash);
}

std::string BatchFileBytes() {
    return ReadBytes(kSource / "app/win32/k802.bat");
}

TEST(BatchFile, IsCp932WithCrLf) {
    const std::string bytes = BatchFileBytes();
    ASSERT_FALSE(bytes.empty());
    // A signature would make the first line a command that cmd.exe cannot find.
    EXPECT_EQ(bytes.rfind("REM ", 0), 0u) << "the file must start with REM, no signature";
    const std::vector<std::string> lines = CrLfLines(bytes);
    ASSERT_FALSE(lines.empty());

    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
    const std::u16string text = k802::AnsiToText(bytes);
    EXPECT_EQ(k802::TextToAnsi(text), bytes) << "not CP932 throughout";
    EXPECT_EQ(text.find(u'\uFFFD'), std::u16string::npos) << "not CP932 throughout";
    // A second byte 5C reads as a backslash to anything that does not know CP932.
    for (char16_t c : text)
        EXPECT_EQ(k802::TextToAnsi(std::u16string(1, c)).find('\\'), std::string::npos)
            << "U+" << std::hex << static_cast<unsigned>(c) << " has a 5C byte";
    EXPECT_TRUE(HasJapanese(k802::AnsiToText(lines[0]))) << "the title is not Japanese";
}

TEST(BatchFile, DirectivesAsTheHostReadsThem) {
    const std::vector<std::string> lines = CrLfLines(BatchFileBytes());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Directive(lines[0]), "") << "line 1 is the title, not a directive";
    // Before cmd.exe reaches the REM lines: the console shows none of them.
    EXPECT_EQ(lines[1], "@echo off");
    std::vector<std::string> directives;
    std::size_t end = lines.size();
    for (std::size_t i = 2; i < lines.size() && end == lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        // Up to "#e" every line must be a comment to cmd.exe; the host reads only these lines.
        EXPECT_EQ(lines[i].rfind("REM ", 0), 0u);
        const std::string d = Directive(lines[i]);
        EXPECT_NE(d, "") << "no directive within the first 10 bytes";
        directives.push_back(d);
        if (d == "#hc") {
            EXPECT_TRUE(HasJapanese(k802::AnsiToText(lines[i]))) << "no prompt after #hc";
        }
        // The objects the host then neither deletes nor hands over: block insertions, curves,
        // dimension figures, solids. A word after the directive could be taken for part of it.
        if (d.rfind("#ht", 0) == 0) {
            EXPECT_EQ(lines[i], "REM " + d);
        }
        // The selection in paper millimetres, the unit of the window's radius; the host writes
        // "bz" and takes the answer's coordinates as paper millimetres too.
        if (d == "#bz") {
            EXPECT_EQ(lines[i], "REM #bz");
        }
        if (d == "#e") end = i;
    }
    const std::vector<std::string> expected = {"#jww",  "#cd",   "#h1", "#hc", "#ht10", "#ht20",
                                               "#ht30", "#ht40", "#zz", "#zw", "#bz",   "#e"};
    EXPECT_EQ(directives, expected);
    ASSERT_LT(end, lines.size()) << "no #e";
    // After "#e", the lines cmd.exe runs: the window, which the batch waits for.
    const std::vector<std::string> commands(lines.begin() + static_cast<std::ptrdiff_t>(end) + 1,
                                            lines.end());
    EXPECT_EQ(commands, std::vector<std::string>{"k802.exe"});
}

// usage.txt as README.md quotes it: an indented block, blank lines left empty.
std::string Indented(const std::string& text) {
    std::string block;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Appended piece by piece: g++ 12 sees a false overlap in "    " + std::string.
        if (!line.empty()) block.append("    ").append(line);
        block += '\n';
        start = end + 1;
    }
    return block;
}

TEST(BatchHelp, ReadmeQuotesUsageTxt) {
    const std::string usage = ReadBytes(kSource / "app/batch/usage.txt");
    ASSERT_FALSE(usage.empty());
    const std::string readme = ReadBytes(kSource / "README.md");
    const std::string quote = Indented(usage);
    const std::size_t at = readme.find(quote);
    EXPECT_TRUE(at != std::string::npos && at > 0 && readme[at - 1] == '\n')
        << "README.md does not quote app/batch/usage.txt as it is; the quote should read:\n"
        << quote;
}

// Whether name stands in text as a whole word: neither a letter, a digit nor "_" on either side.
bool HasWord(const std::string& text, const std::string& name) {
    const auto inWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || !inWord(text[at - 1])) && (end == text.size() || !inWord(text[end])))
            return true;
    }
    return false;
}

// The index from rule to code to test: each row's files exist, each name after a file stands in
// that file, and each test (Suite.Case) is defined in its test file.
TEST(RulesIndex, NamesOnlyWhatExists) {
    const std::string index = ReadBytes(kSource / "docs/rules.md");
    ASSERT_FALSE(index.empty());
    bool anyRow = false;
    std::size_t start = 0;
    while (start < index.size()) {
        const std::size_t end = std::min(index.find('\n', start), index.size());
        const std::string line = index.substr(start, end - start);
        start = end + 1;
        if (line.rfind("| ", 0) != 0 || line.rfind("| Rule ", 0) == 0) continue;
        anyRow = true;
        std::string file, text;
        // The spans between backquotes after the rule's own cell: a path opens a file, a name is
        // looked for in it.
        for (std::size_t open = line.find('`', line.find('|', 1)); open != std::string::npos;) {
            const std::size_t close = line.find('`', open + 1);
            if (close == std::string::npos) break;
            const std::string span = line.substr(open + 1, close - open - 1);
            open = line.find('`', close + 1);
            SCOPED_TRACE(line.substr(0, 60) + "...: " + span);
            if (span.find('/') != std::string::npos) {
                file = span;
                text = ReadBytes(kSource / file);
                EXPECT_FALSE(text.empty()) << "no file " << file;
                continue;
            }
            ASSERT_FALSE(file.empty()) << "a name before any file";
            const std::size_t dot = span.find('.');
            if (file.rfind("tests/", 0) == 0 && dot != std::string::npos) {
                const std::string suite = span.substr(0, dot), name = span.substr(dot + 1);
                const std::string test = "(" + suite + ", " + name + ")";
                EXPECT_TRUE(text.find("TEST" + test) != std::string::npos ||
                            text.find("TEST_F" + test) != std::string::npos)
                    << "no test " << span << " in " << file;
            } else {
                EXPECT_TRUE(span[0] == '#' ? text.find(span) != std::string::npos
                                           : HasWord(text, span))
                    << "no " << span << " in " << file;
            }
        }
    }
    EXPECT_TRUE(anyRow) << "docs/rules.md has no row";
}

#ifndef _WIN32
struct TOutput {
    int status = -1;
    std::string text;
};

TOutput RunBatch(const std::string& arguments) {
    TOutput out;
    const std::string command = std::string("'").append(K802_BATCH).append("' ").append(arguments);
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.text.append(buffer, n);
        out.status = pclose(p);
    }
    return out;
}

TEST(BatchHelp, HelpPrintsUsageTxtAndVersionTheProjectsVersion) {
    const TOutput help = RunBatch("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.text, ReadBytes(kSource / "app/batch/usage.txt"));
    // A console of 80 columns wraps a line of 80 before its break.
    std::size_t start = 0;
    for (std::size_t end; (end = help.text.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.text.substr(start, end - start);
    const TOutput version = RunBatch("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.text, "k802-batch " K802_VERSION "\n");
}
#endif

} // namespace
} // namespace k802
