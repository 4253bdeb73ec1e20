#include "support/EscapeSource.h"
#include "support/ScratchFolder.h"

#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace k802 {
namespace {
using test::TScratchFolder;
namespace fs = std::filesystem;

TEST(ExistsFile, FilesOnly) {
    TScratchFolder dir;
    dir.Write(u"a.txt", "x");
    dir.Write(u"\u56F3\u5F62.txt", "x"); // a Japanese name, as users' folders have
    fs::create_directory(dir.Path(u"folder"));
    EXPECT_TRUE(ExistsFile(dir.Name(u"a.txt")));
    EXPECT_TRUE(ExistsFile(dir.Name(u"\u56F3\u5F62.txt")));
    EXPECT_FALSE(ExistsFile(dir.Name(u"folder")));
    EXPECT_FALSE(ExistsFile(dir.Name(u"missing.txt")));
    EXPECT_FALSE(ExistsFile(dir.Name(u"missing/a.txt")));
    EXPECT_FALSE(ExistsFile(u""));
    // A NUL would cut the name short at "a.txt", which exists.
    EXPECT_FALSE(ExistsFile(dir.Name(u"a.txt") + std::u16string(1, u'\0') + u"b"));
}

#ifndef _WIN32
TEST(ExistsFile, FollowsSymbolicLinks) {
    TScratchFolder dir;
    dir.Write(u"target.txt", "x");
    fs::create_symlink(dir.Path(u"target.txt"), dir.Path(u"link.txt"));
    fs::create_symlink(dir.Path(u"gone.txt"), dir.Path(u"dangling.txt"));
    fs::create_directory(dir.Path(u"folder"));
    fs::create_directory_symlink(dir.Path(u"folder"), dir.Path(u"folderlink"));
    EXPECT_TRUE(ExistsFile(dir.Name(u"link.txt")));
    EXPECT_FALSE(ExistsFile(dir.Name(u"dangling.txt")));
    EXPECT_FALSE(ExistsFile(dir.Name(u"folderlink")));
}
#endif

TEST(RemoveFile, DeletesFilesAndReportsFailure) {
    TScratchFolder dir;
    dir.Write(u"a.txt", "x");
    dir.Write(u"\u56F3\u5F62.txt", "x");
    fs::create_directory(dir.Path(u"folder"));
    EXPECT_TRUE(RemoveFile(dir.Name(u"a.txt")));
    EXPECT_FALSE(fs::exists(dir.Path(u"a.txt")));
    EXPECT_FALSE(RemoveFile(dir.Name(u"a.txt"))); // already gone
    EXPECT_TRUE(RemoveFile(dir.Name(u"\u56F3\u5F62.txt")));
    EXPECT_FALSE(RemoveFile(dir.Name(u"missing/a.txt")));
    EXPECT_FALSE(RemoveFile(u""));
    // A folder is not a file, even an empty one.
    EXPECT_FALSE(RemoveFile(dir.Name(u"folder")));
    EXPECT_TRUE(fs::is_directory(dir.Path(u"folder")));
    // The name must not be cut short at a NUL and delete another file.
    dir.Write(u"keep.txt", "x");
    EXPECT_FALSE(RemoveFile(dir.Name(u"keep.txt") + std::u16string(1, u'\0') + u"b"));
    EXPECT_TRUE(fs::exists(dir.Path(u"keep.txt")));
}

TEST(ExePath, FolderWithSeparatorAndFullPath) {
    const std::u16string path = ExePath();
    const std::u16string folder = ExeFolder();
    ASSERT_FALSE(folder.empty());
#ifdef _WIN32
    EXPECT_EQ(folder.back(), u'\\');
#else
    EXPECT_EQ(folder.back(), u'/');
#endif
    ASSERT_GT(path.size(), folder.size());
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    EXPECT_EQ(path.substr(folder.size()).substr(0, 9), u"test_util");
    EXPECT_TRUE(ExistsFile(path));
}

TEST(EscapePressed, ReadsTheInstalledSource) {
    {
        test::TEscapeSource escape([] { return true; });
        EXPECT_TRUE(EscapePressed());
        escape.Install([] { return false; });
        EXPECT_FALSE(EscapePressed());
        escape.Install([]() -> bool { throw 1; });
        EXPECT_FALSE(EscapePressed());
        escape.Install([] { return true; });
    }
    // The guard has gone and taken its source with it.
#ifndef _WIN32
    EXPECT_FALSE(EscapePressed()); // no keyboard to read here
#endif
}

// Only whole pages inside the range are handed back: a byte of a page the range shares with live
// data keeps its value, whatever the range's alignment.
TEST(ReleaseUnusedPages, KeepsEveryByteOutsideTheRange) {
    constexpr std::size_t kBytes = 5 * 4096 * 4;
    for (const std::size_t from :
         {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4097}}) {
        std::vector<unsigned char> bytes(kBytes, 0xA5);
        const std::size_t to = kBytes - from - 3;
        ReleaseUnusedPages(bytes.data() + from, bytes.data() + to);
        for (std::size_t i = 0; i < kBytes; ++i) {
            if (i >= from && i < to) {
                ASSERT_TRUE(bytes[i] == 0xA5 || bytes[i] == 0) << i;
            } else {
                ASSERT_EQ(bytes[i], 0xA5) << "byte " << i << " of a range from " << from;
            }
        }
#ifdef __linux__
        EXPECT_GE(std::count(bytes.begin(), bytes.end(), 0), 4096) << "nothing handed back";
#endif
        // What was handed back is memory like any other once written again.
        std::fill(bytes.begin(), bytes.end(), 1);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 1), static_cast<std::ptrdiff_t>(kBytes));
    }
}

} // namespace
} // namespace k802
