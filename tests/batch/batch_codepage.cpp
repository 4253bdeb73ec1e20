// The command file's Japanese text does not depend on anything the system may refuse at run time:
// with almost no file handles left (where a code page converter could not be opened), the sample
// exchange file still comes back byte for byte as with no limit.
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace k802 {
namespace {

using test::ReadBytes;
using test::TScratchFolder;
using test::fs::path;

// Runs the copy of k802-batch in tool on folder through the shell, after the shell's commands
// in limit; returns its exit status. Its output goes nowhere, and whatever the test holds open
// below the limit is not handed down. The redirections come before the limit: dash keeps a copy
// of a redirected descriptor at 10 or above, which a lower limit forbids.
int RunBatch(const TScratchFolder& tool, const path& folder, const std::string& limit) {
    const std::string command = "exec >/dev/null 2>&1 3>&- 4>&- && " + limit + "exec '" +
                                (tool / "k802-batch").string() + "' '" + folder.string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchCodePage, FewFileHandlesChangeNoText) {
    TScratchFolder tool, scratch;
    test::fs::copy_file(K802_BATCH, tool / "k802-batch"); // no k802.dat beside it: the defaults
    const std::string sample = ReadBytes(path(K802_EXAMPLES) / "JWC_TEMP.TXT");
    // 居間 in CP932: the sample's texts are Japanese, so a "?" for each would show.
    ASSERT_NE(sample.find("\x8B\x8F\x8A\xD4"), std::string::npos);
    for (const char* name : {"free", "limited"}) {
        test::fs::create_directory(scratch / name);
        test::WriteBytes(scratch / name / "JWC_TEMP.TXT", sample);
    }
    ASSERT_EQ(RunBatch(tool, scratch / "free", ""), 0);
    // Standard input, output and error, and two more: the exchange file and the new command file.
    EXPECT_EQ(RunBatch(tool, scratch / "limited", "ulimit -n 5 && "), 0);
    const std::string free = ReadBytes(scratch / "free" / "JWC_TEMP.TXT");
    EXPECT_NE(free.find("\x8B\x8F\x8A\xD4"), std::string::npos);
    EXPECT_TRUE(ReadBytes(scratch / "limited" / "JWC_TEMP.TXT") == free);
}

} // namespace
} // namespace k802
