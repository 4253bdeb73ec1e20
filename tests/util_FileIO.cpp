// Files replaced in one step, what a killed run leaves behind, and file names that are bytes.
// These run in the Windows build too (under Wine), where the replacement takes its Win32 form.
#include "support/ScratchFolder.h"

#include "util/FileIO.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k802 {
namespace {
using test::TScratchFolder;
namespace fs = std::filesystem;

std::vector<std::string> Names(const TScratchFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path(u"")))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Replace(const std::u16string& target, const std::string& bytes) {
    TReplacement r;
    return r.Open(target) && r.Write(bytes.data(), bytes.size()) && r.Commit();
}

// File modes stop everyone but root.
bool ModesHold() {
#ifdef _WIN32
    return true;
#else
    return geteuid() != 0;
#endif
}

TEST(TReplacement, PutsTheNewFileInPlaceInOneStep) {
    TScratchFolder dir;
    dir.Write(u"JWC_TEMP.TXT", "the host's file");
    const std::u16string target = dir.Name(u"JWC_TEMP.TXT");
    {
        TReplacement r;
        ASSERT_TRUE(r.Open(target));
        ASSERT_TRUE(r.Write("hd\r\n", 4));
        // Until it is committed, the old file is all there is under the name.
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), "the host's file");
        EXPECT_EQ(Names(dir).size(), 2u);
        ASSERT_TRUE(r.Commit());
    }
    EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), "hd\r\n");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"JWC_TEMP.TXT"});

    // A name that does not exist yet is made.
    EXPECT_TRUE(Replace(dir.Name(u"new.txt"), "x"));
    EXPECT_EQ(dir.Read(u"new.txt"), "x");
}

TEST(TReplacement, GivenUpOrFailedLeavesTheOldFileAndNothingBeside) {
    TScratchFolder dir;
    dir.Write(u"a.txt", "old");
    {
        TReplacement r;
        ASSERT_TRUE(r.Open(dir.Name(u"a.txt")));
        ASSERT_TRUE(r.Write("new", 3));
    } // never committed
    EXPECT_EQ(dir.Read(u"a.txt"), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.txt"});

    // A folder where the file should go: the rename fails, the folder stays.
    fs::create_directory(dir.Path(u"folder"));
    EXPECT_FALSE(Replace(dir.Name(u"folder"), "x"));
    EXPECT_TRUE(fs::is_directory(dir.Path(u"folder")));
    // A folder that does not exist, and names no file can have.
    EXPECT_FALSE(Replace(dir.Name(u"missing/a.txt"), "x"));
    EXPECT_FALSE(Replace(u"", "x"));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.txt", "folder"}));
}

TEST(TReplacement, ReadOnlyFileIsNotReplaced) {
    if (!ModesHold()) GTEST_SKIP() << "root passes file modes by; the fault tests cover this";
    TScratchFolder dir;
    dir.Write(u"a.txt", "old");
    fs::permissions(dir.Path(u"a.txt"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(Replace(dir.Name(u"a.txt"), "new"));
    fs::permissions(dir.Path(u"a.txt"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(dir.Read(u"a.txt"), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.txt"});
}

TEST(TReplacement, TwoAtOnceNeverShareANewFile) {
    TScratchFolder dir;
    const std::u16string target = dir.Name(u"a.txt");
    TReplacement first, second;
    ASSERT_TRUE(first.Open(target));
    ASSERT_TRUE(second.Open(target));
    EXPECT_EQ(Names(dir).size(), 2u);
    ASSERT_TRUE(first.Write("first", 5));
    ASSERT_TRUE(second.Write("second", 6));
    ASSERT_TRUE(first.Commit());
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(dir.Read(u"a.txt"), "second");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.txt"});
}

#ifndef _WIN32
mode_t Mode(const fs::path& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The new file has the old one's permission bits, whatever the creation mask takes away, and
// while it is written it is open to no one the old one was closed to.
TEST(TReplacement, KeepsThePermissionBits) {
    const mode_t mask = umask(022);
    for (const mode_t mode : {0600, 0640, 0664, 0606, 0777, 0400}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        TScratchFolder dir;
        dir.Write(u"a.txt", "old");
        ASSERT_EQ(chmod(dir.Path(u"a.txt").c_str(), mode), 0);
        TReplacement r;
        ASSERT_TRUE(r.Open(dir.Name(u"a.txt")));
        for (const std::string& name : Names(dir)) {
            if (name == "a.txt") continue;
            EXPECT_EQ(Mode(dir.Path(name)) & ~mode, 0u) << std::oct << name;
        }
        ASSERT_TRUE(r.Write("new", 3));
        // Read-only for its owner: not replaced (root replaces it, and the bits stay too).
        if (r.Commit()) {
            EXPECT_EQ(dir.Read(u"a.txt"), "new");
        }
        EXPECT_EQ(Mode(dir.Path(u"a.txt")), mode);
    }
    // The settings file, written through the same replacement.
    TScratchFolder dir;
    dir.Write(u"k802.dat", "old");
    ASSERT_EQ(chmod(dir.Path(u"k802.dat").c_str(), 0600), 0);
    ASSERT_TRUE(SaveTextLines(dir.Name(u"k802.dat"), {u"50"}, true));
    EXPECT_EQ(Mode(dir.Path(u"k802.dat")), 0600u);
    // A file made new gets what the creation mask leaves, as any new file does.
    ASSERT_TRUE(Replace(dir.Name(u"new.txt"), "x"));
    EXPECT_EQ(Mode(dir.Path(u"new.txt")), 0644u);
    umask(mask);
}
#endif

TEST(SaveTextLines, FailureLeavesTheOldFile) {
    TScratchFolder dir;
    dir.Write(u"out.txt", "old");
    fs::create_directory(dir.Path(u"folder"));
    EXPECT_FALSE(SaveTextLines(dir.Name(u"folder"), {u"a"}, false));
    EXPECT_TRUE(SaveTextLines(dir.Name(u"out.txt"), {u"a"}, false));
    EXPECT_EQ(dir.Read(u"out.txt"), "a\r\n");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"folder", "out.txt"}));
}

TEST(RemoveStaleReplacements, OnlyWhatAReplacementOfThatFileLeft) {
    TScratchFolder dir;
    const std::vector<std::string> stale = {"JWC_TEMP.TXT.k802-12-0.tmp",
                                            "JWC_TEMP.TXT.k802-4194304-17.tmp"};
    const std::vector<std::string> kept = {
        "JWC_TEMP.TXT",           "JWC_TEMP.TXT.bak",          "JWC_TEMP.TXT.k802-12-0.tmp.x",
        "JWC_TEMP.TXT.k802-.tmp", "JWC_TEMP.TXT.k802-1-.tmp",  "JWC_TEMP.TXT.k802-x-1.tmp",
        "k802.dat.k802-1-2.tmp",  "XJWC_TEMP.TXT.k802-1-2.tmp"};
    for (const auto* list : {&stale, &kept})
        for (const std::string& name : *list) dir.Write(fs::path(name).u16string(), "x");
    // What a replacement leaves when its run is killed before it can give it up.
    TReplacement left;
    ASSERT_TRUE(left.Open(dir.Name(u"JWC_TEMP.TXT")));
    const std::vector<std::string> withLeft = Names(dir);

    RemoveStaleReplacements(dir.Name(u"JWC_TEMP.TXT"));
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
#ifdef _WIN32
    // An open file cannot be removed on Windows: the run writing it still holds it.
    EXPECT_EQ(Names(dir).size(), expected.size() + 1);
#else
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(withLeft.size(), expected.size() + stale.size() + 1);
#endif
}

TEST(TInFile, TellsAMissingFileFromOneThatCannotBeRead) {
    TScratchFolder dir;
    dir.Write(u"a.txt", "12345");
    fs::create_directory(dir.Path(u"folder"));
    TInFile a, missing, inMissing, folder;
    ASSERT_EQ(a.Open(dir.Name(u"a.txt")), TFileStatus::Ok);
    EXPECT_EQ(a.Size(), 5u);
    unsigned char buffer[8];
    EXPECT_EQ(a.Read(buffer, sizeof buffer), 5);
    EXPECT_EQ(a.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(missing.Open(dir.Name(u"missing.txt")), TFileStatus::NotFound);
    EXPECT_EQ(inMissing.Open(dir.Name(u"missing/a.txt")), TFileStatus::NotFound);
    EXPECT_EQ(folder.Open(dir.Name(u"folder")), TFileStatus::Failed);
}

#ifndef _WIN32
// Names on Linux are bytes: whatever bytes a folder's name has, the text made of them gives back
// exactly those bytes, and the file is found under it.
TEST(PathText, AnyBytesComeBackAsTheyWere) {
    const std::string rows[] = {
        "plain",
        "\xE5\x9B\xB3\xE5\xBD\xA2", // UTF-8
        "\x90\x7D\x8C\x60",         // CP932, not UTF-8
        "a\xFF"
        "b\x80",            // bytes that never start UTF-8
        "\xC0\xAF",         // an overlong slash
        "\xED\xA0\x80",     // a surrogate spelled in UTF-8
        "\xEF\xBF\xBD",     // U+FFFD itself
        "\xF0\x9F\x98\x80", // beyond U+FFFF
        "\xF0\x9F\x98",     // cut short
        "\xE3\x81",         // cut short
    };
    TScratchFolder dir;
    for (const std::string& bytes : rows) {
        const std::u16string text = PathText(bytes);
        EXPECT_EQ(NativePath(text), bytes) << testing::PrintToString(bytes);
        EXPECT_TRUE(UsableFileName(text)) << testing::PrintToString(bytes);
        const std::string file = TextToUtf8(dir.Name(u"")).append(bytes);
        { std::ofstream(file) << "x"; }
        EXPECT_TRUE(ExistsFile(dir.Name(u"") + text)) << testing::PrintToString(bytes);
    }
    EXPECT_EQ(PathText("\xE5\x9B\xB3"), u"\u56F3");
    // A lone surrogate that does not stand for a byte has no byte form.
    EXPECT_FALSE(UsableFileName(u"a\xD800"));
    EXPECT_FALSE(UsableFileName(u"a\xDC10"));
}
#endif

} // namespace
} // namespace k802
