// The path rule of util/Path.h, on the system the tests run on: a row gives what a POSIX system
// and what Windows make of the same path, since only Windows ends a folder at "\" and at a
// drive's colon. The Windows build runs these under Wine.
#include "util/Path.h"

#include "support/TextPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace k802 {
namespace {

using test::Utf8;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

TEST(IsPathSeparator, TheSystemsSeparators) {
    struct Row {
        char16_t c;
        bool posix, windows;
    };
    const Row rows[] = {
        {u'/', true, true},        {u'\\', false, true}, {u':', false, true},
        {u'.', false, false},      {u'a', false, false}, {u'\0', false, false},
        {u'\uFF0F', false, false}, // a full-width solidus is a character of a name
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsPathSeparator(r.c), kWindows ? r.windows : r.posix) << static_cast<int>(r.c);
    EXPECT_TRUE(IsPathSeparator(kPathSeparator));
}

TEST(FolderOf, UpToTheLastSeparator) {
    struct Row {
        std::u16string_view path, posix, windows;
    };
    const Row rows[] = {
        {u"/opt/k802/k802-batch", u"/opt/k802/", u"/opt/k802/"},
        {u"k802.exe", u"", u""},
        {u"", u"", u""},
        {u"/", u"/", u"/"},
        {u"folder/", u"folder/", u"folder/"},
        {u"a//b", u"a//", u"a//"},
        {u"C:\\jww\\k802.exe", u"", u"C:\\jww\\"},
        {u"C:\\jww/k802\\k802.exe", u"C:\\jww/", u"C:\\jww/k802\\"},
        {u"C:k802.exe", u"", u"C:"}, // k802.exe in drive C's current folder
        {u"\\\\server\\share\\k802.exe", u"", u"\\\\server\\share\\"},
        {u"/\u56F3\u5F62/k802.exe", u"/\u56F3\u5F62/", u"/\u56F3\u5F62/"},
    };
    for (const Row& r : rows) {
        const std::u16string_view folder = kWindows ? r.windows : r.posix;
        EXPECT_EQ(FolderOf(r.path), folder) << Utf8(r.path);
        EXPECT_EQ(NameStart(r.path), folder.size()) << Utf8(r.path);
    }
}

TEST(WithSeparator, ReadyForANameToBeAppended) {
    struct Row {
        std::u16string_view folder, posix, windows;
    };
    const Row rows[] = {
        {u"", u"./", u".\\"}, // no folder is the current one
        {u".", u"./", u".\\"},
        {u"/tmp", u"/tmp/", u"/tmp\\"},
        {u"/tmp/", u"/tmp/", u"/tmp/"},
        {u"/", u"/", u"/"},
        {u"C:\\jww", u"C:\\jww/", u"C:\\jww\\"},
        {u"C:\\jww\\", u"C:\\jww\\/", u"C:\\jww\\"},
        {u"C:", u"C:/", u"C:"}, // "C:k802.dat" is in drive C's current folder
    };
    for (const Row& r : rows)
        EXPECT_EQ(WithSeparator(r.folder), kWindows ? r.windows : r.posix) << Utf8(r.folder);
}

TEST(ChangeFileExt, TheLastComponentsExtension) {
    struct Row {
        std::u16string_view path, ext, posix, windows;
    };
    const Row rows[] = {
        {u"k802.exe", u".dat", u"k802.dat", u"k802.dat"},
        {u"/opt/k802/k802-batch", u".dat", u"/opt/k802/k802-batch.dat",
         u"/opt/k802/k802-batch.dat"}, // no extension: one is appended
        {u"/opt/k802.d/k802", u".dat", u"/opt/k802.d/k802.dat", u"/opt/k802.d/k802.dat"},
        {u"k802.tar.gz", u".dat", u"k802.tar.dat", u"k802.tar.dat"}, // only the last one
        {u"k802.", u".dat", u"k802.dat", u"k802.dat"},
        {u".k802", u".dat", u".dat", u".dat"}, // the name is all extension
        {u"k802.exe", u"", u"k802", u"k802"},
        {u"", u".dat", u".dat", u".dat"},
        // A full stop in a folder name does not count, and which are folders is the system's.
        {u"C:\\k802.d\\k802", u".dat", u"C:\\k802.dat", u"C:\\k802.d\\k802.dat"},
        {u"C:k802.exe", u".dat", u"C:k802.dat", u"C:k802.dat"},
        {u"C:.\\k802", u".dat", u"C:.dat", u"C:.\\k802.dat"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChangeFileExt(r.path, r.ext), kWindows ? r.windows : r.posix)
            << Utf8(r.path) << " " << Utf8(r.ext);
}

} // namespace
} // namespace k802
