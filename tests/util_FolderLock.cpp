// The folder lock: one run at a time. These run in the Windows build too (under Wine), where the
// lock takes its Win32 form.
#include "support/ScratchFolder.h"

#include "util/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace k802 {
namespace {
using test::TScratchFolder;
namespace fs = std::filesystem;

TEST(TFolderLock, OneRunAtATime) {
    TScratchFolder dir;
    const std::u16string folder = dir.Name(u"");
    TFolderLock first, second;
    EXPECT_EQ(first.Take(folder), TFolderLock::TResult::Held);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(second.Take(folder), TFolderLock::TResult::Busy);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Take(folder), TFolderLock::TResult::Held);
    second.Release();
    // Nothing stays in the folder once the lock is given up.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_EQ(first.Take(dir.Name(u"missing")), TFolderLock::TResult::Unavailable);
}

#ifdef _WIN32
// On Windows the lock is always the file k802.lock: a folder under its name is no lock a run
// made, and leaves the folder one that cannot be locked rather than one that is held.
TEST(TFolderLock, AFolderUnderTheLockFilesNameIsNoLock) {
    TScratchFolder dir;
    fs::create_directory(dir.Path(u"k802.lock"));
    TFolderLock lock;
    EXPECT_EQ(lock.Take(dir.Name(u"")), TFolderLock::TResult::Unavailable);
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(fs::is_directory(dir.Path(u"k802.lock")));
}
#endif

} // namespace
} // namespace k802
