// k802-batch made to fail on a selection of a million points: file calls failing on cue (a
// preloaded library), a full disk, a file-size limit, too little memory, no permission, runs
// killed part way and two runs at once. Whatever happens, JWC_TEMP.TXT afterwards is byte for
// byte either what the host wrote or the complete command file, the exit status says which, and
// no new file is left beside it once a run has got through.
#include "support/Process.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace k802 {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::TExit;
using test::TProgram;
using test::TScratchFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

constexpr int kPoints = 1000000;

// A selection as the host writes it: the drawing's settings, then a million points.
const std::string& Original() {
    static const std::string text = [] {
        std::string t =
            CrLf({"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg0", "ly0", "lc1", "lt1", "lw1", "pn2"});
        std::mt19937 rng(802);
        t.reserve(22 * static_cast<size_t>(kPoints));
        for (int i = 0; i < kPoints; ++i) {
            t += "pt " + std::to_string(rng() % 100000) + "." + std::to_string(rng() % 1000) + " " +
                 std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100) + "\r\n";
        }
        return t;
    }();
    return text;
}

// A folder with a copy of the program and the host's file in it; the program's own folder, so
// that its k802.dat (none) and its JWC_TEMP.TXT are the folder's. What the program prints goes to
// a second folder, since the tests count the files left in the first.
struct TTool {
    TScratchFolder dir, output;
    fs::path exe = dir / "k802-batch";
    fs::path temp = dir / "JWC_TEMP.TXT";

    TTool() {
        fs::copy_file(K802_BATCH, exe);
        Reset();
    }
    void Reset() const { WriteBytes(temp, Original()); }

    TProgram Program(std::vector<std::string> env = {}) const {
        TProgram p;
        p.exe = exe;
        p.env = std::move(env);
        p.out = output / "out";
        p.err = output / "err";
        return p;
    }
    TExit Run(std::vector<std::string> env = {}) const { return test::Run(Program(env)); }
    // Two runs started together, each printing to files of its own.
    std::pair<TExit, TExit> RunTwoAtOnce(const std::vector<std::string>& env = {}) const {
        TProgram a = Program(env), b = Program(env);
        b.out += "2";
        b.err += "2";
        const pid_t pa = test::Start(a), pb = test::Start(b);
        TExit ea = test::Wait(pa, a);
        return {std::move(ea), test::Wait(pb, b)};
    }

    // Every name in the folder but the program's and the exchange file's.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path())) {
            const std::string name = e.path().filename().string();
            if (name != "k802-batch" && name != "JWC_TEMP.TXT") names.push_back(name);
        }
        return names;
    }
};

// The complete command file, and how long a run takes to make it.
struct TReference {
    std::string expected;
    double seconds = 0;
};

const TReference& Reference() {
    static const TReference r = [] {
        TReference ref;
        TTool tool;
        const auto start = std::chrono::steady_clock::now();
        const TExit e = tool.Run();
        ref.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(e.code, 0) << e.err;
        ref.expected = ReadBytes(tool.temp);
        EXPECT_EQ(ref.expected.rfind("hd\r\n", 0), 0u);
        return ref;
    }();
    return r;
}

// The file is either the host's or the complete command file.
::testing::AssertionResult OriginalOrComplete(const std::string& now) {
    if (now == Original() || now == Reference().expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "JWC_TEMP.TXT is neither the original nor the command file: " << now.size()
           << " bytes, starting " << now.substr(0, 20);
}

TEST(Faults, FileCallsThatFailLeaveTheHostsFile) {
    const TReference& ref = Reference();
    struct Row {
        const char* fault; // call:n:errno, the n-th such call and every later one failing
        int exitCode;
        const char* message;
    };
    const Row rows[] = {
        {"read:1:5", 4, "k802-batch: could not read "},    // EIO at once
        {"read:40:5", 4, "k802-batch: could not read "},   // half way through the file
        {"write:1:28", 3, "k802-batch: could not write "}, // ENOSPC
        {"write:12:28", 3, "k802-batch: could not write "},
        {"write:12:5", 3, "k802-batch: could not write "},
        {"write:1:0", 3, "k802-batch: could not write "}, // takes no bytes, and would again
        {"write:12:0", 3, "k802-batch: could not write "},
        {"fsync:1:5", 3, "k802-batch: could not write "},
        {"close:1:5", 3, "k802-batch: could not write "},   // a late write error
        {"rename:1:18", 3, "k802-batch: could not write "}, // EXDEV
    };
    TTool tool;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        tool.Reset();
        const TExit e = tool.Run(
            {std::string("LD_PRELOAD=") + K802_FAULT_INJECT, std::string("K802_FAULT=") + r.fault});
        EXPECT_EQ(e.code, r.exitCode) << e.err;
        EXPECT_EQ(e.err.rfind(r.message, 0), 0u) << e.err;
        EXPECT_EQ(e.out, "");
        EXPECT_TRUE(ReadBytes(tool.temp) == Original());
        EXPECT_EQ(tool.Others(), std::vector<std::string>{});
    }
    // The same library without a fault changes nothing.
    tool.Reset();
    const TExit e = tool.Run({std::string("LD_PRELOAD=") + K802_FAULT_INJECT});
    EXPECT_EQ(e.code, 0) << e.err;
    EXPECT_TRUE(ReadBytes(tool.temp) == ref.expected);
}

TEST(Faults, AFullDiskLeavesTheHostsFile) {
    TTool tool;
    // A file system just big enough for the host's file but not for the answer beside it.
    TScratchFolder mountPoint;
    const std::string size = "size=" + std::to_string(Original().size() / 1024 + 2048) + "k";
    if (mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, size.c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected ENOSPC stands in";
    const fs::path temp = mountPoint / "JWC_TEMP.TXT";
    WriteBytes(temp, Original());
    TProgram p = tool.Program();
    p.args = {mountPoint.Path().string()};
    const TExit e = test::Run(p);
    EXPECT_EQ(e.code, 3) << e.err;
    EXPECT_EQ(e.err.rfind("k802-batch: could not write ", 0), 0u) << e.err;
    EXPECT_TRUE(ReadBytes(temp) == Original());
    EXPECT_EQ(std::distance(fs::directory_iterator(mountPoint.Path()), fs::directory_iterator()),
              1);
    umount(mountPoint.Path().c_str());
}

// A limit on the size of a file (ulimit -f) is a write error like a full disk: the run is not
// killed by SIGXFSZ part way, it says it could not write and leaves the host's file.
TEST(Faults, AFileSizeLimitIsAWriteError) {
    const TReference& ref = Reference();
    TTool tool;
    for (const rlim_t limit : {rlim_t{4096}, rlim_t{1} << 20, rlim_t{ref.expected.size() - 1}}) {
        SCOPED_TRACE(testing::Message() << "files of at most " << limit << " bytes");
        tool.Reset();
        TProgram p = tool.Program();
        p.fileSize = limit;
        const TExit e = test::Run(p);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.code, 3) << e.err;
        EXPECT_EQ(e.err.rfind("k802-batch: could not write ", 0), 0u) << e.err;
        EXPECT_TRUE(ReadBytes(tool.temp) == Original());
        EXPECT_EQ(tool.Others(), std::vector<std::string>{});
    }
    // Room for the whole answer, and it is written.
    tool.Reset();
    TProgram p = tool.Program();
    p.fileSize = ref.expected.size();
    const TExit e = test::Run(p);
    EXPECT_EQ(e.code, 0) << e.err;
    EXPECT_TRUE(ReadBytes(tool.temp) == ref.expected);
}

TEST(Faults, TooLittleMemoryAtAnyStageLeavesTheHostsFile) {
    const TReference& ref = Reference();
    TTool tool;
    // The least address space in which the program starts at all.
    rlim_t start = 8u << 20;
    for (;; start += 4u << 20) {
        TProgram p = tool.Program();
        p.args = {"--help"};
        p.addressSpace = start;
        if (test::Run(p).code == 0) break;
        ASSERT_LT(start, 1024u << 20);
    }
    // From there up to where the whole run fits: reading, converting, composing and saving each
    // run out on the way.
    int failed = 0, written = 0;
    for (rlim_t limit = start; written < 2; limit += limit / 6) {
        SCOPED_TRACE(testing::Message() << "address space " << (limit >> 20) << " MB");
        tool.Reset();
        TProgram p = tool.Program();
        p.addressSpace = limit;
        const TExit e = test::Run(p);
        ASSERT_EQ(e.signal, 0) << e.err;
        const std::string now = ReadBytes(tool.temp);
        if (e.code == 0) {
            ++written;
            EXPECT_TRUE(now == ref.expected);
        } else {
            ++failed;
            EXPECT_EQ(e.code, 3) << e.err;
            EXPECT_NE(e.err.find("memory ran out"), std::string::npos) << e.err;
            EXPECT_TRUE(now == Original());
        }
        EXPECT_EQ(tool.Others(), std::vector<std::string>{});
        ASSERT_LT(limit, rlim_t{16} << 30);
    }
    EXPECT_GE(failed, 4);
}

TEST(Faults, AFileTheUserMayNotReadOrReplace) {
    TTool tool;
    fs::permissions(tool.dir.Path(), fs::perms::all);
    struct Row {
        fs::perms mode;
        int exitCode;
        const char* message;
    };
    const Row rows[] = {
        {fs::perms::none, 4, "k802-batch: could not read "},
        // Readable, but its owner made it read-only: it is not replaced behind their back.
        {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, 3,
         "k802-batch: could not write "},
    };
    for (const Row& r : rows) {
        tool.Reset();
        fs::permissions(tool.temp, r.mode);
        TProgram p = tool.Program();
        p.unprivileged = true;
        if (!test::CanDropToNobody() && geteuid() == 0) GTEST_SKIP();
        fs::permissions(p.out.parent_path(), fs::perms::all, fs::perm_options::add);
        const TExit e = test::Run(p);
        EXPECT_EQ(e.code, r.exitCode) << e.err;
        EXPECT_EQ(e.err.rfind(r.message, 0), 0u) << e.err;
        fs::permissions(tool.temp, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(ReadBytes(tool.temp) == Original());
        EXPECT_EQ(tool.Others(), std::vector<std::string>{});
    }
}

TEST(Faults, KilledAtAnyMomentLeavesOneFileOrTheOther) {
    const TReference& ref = Reference();
    TTool tool;
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> when(0, ref.seconds * 1.1);
    int complete = 0;
    for (int i = 0; i < 32; ++i) {
        const double after = when(rng);
        SCOPED_TRACE(testing::Message() << "killed after " << after << " s");
        const TProgram p = tool.Program();
        const pid_t pid = test::Start(p);
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        kill(pid, i % 4 == 3 ? SIGTERM : SIGKILL);
        test::Wait(pid, p);
        const std::string now = ReadBytes(tool.temp);
        EXPECT_TRUE(OriginalOrComplete(now));
        if (now == ref.expected) {
            ++complete;
            tool.Reset();
        }
    }
    // A run that gets through clears away what the killed ones left.
    const TExit e = tool.Run();
    EXPECT_EQ(e.code, 0) << e.err;
    EXPECT_TRUE(ReadBytes(tool.temp) == ref.expected);
    EXPECT_EQ(tool.Others(), std::vector<std::string>{});
    RecordProperty("complete_before_the_kill", complete);
}

TEST(Faults, TwoRunsAtOnceWriteOneCompleteFile) {
    const TReference& ref = Reference();
    TTool tool;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        tool.Reset();
        const auto [ea, eb] = tool.RunTwoAtOnce();
        // One converts, the other finds the folder taken and leaves it alone.
        std::vector<int> codes = {ea.code, eb.code};
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<int>{0, 5})) << ea.err << eb.err;
        const std::string& busy = ea.code == 5 ? ea.err : eb.err;
        EXPECT_EQ(busy.rfind("k802-batch: another k802 is converting in ", 0), 0u) << busy;
        EXPECT_TRUE(ReadBytes(tool.temp) == ref.expected);
        EXPECT_EQ(tool.Others(), std::vector<std::string>{});
    }
}

// The settings file is read only as far as its seven lines go: whatever follows them, or
// whatever fills it instead, costs the run next to nothing in memory or reading.
TEST(Faults, AHugeSettingsFileCostsNothing) {
    const std::string seven = CrLf({"50", "50", "1", "1", "0", "-1", "2.5"});
    struct Row {
        const char* what;
        std::string start;  // the bytes written
        std::uint64_t size; // the file's size, made up with NULs without writing them
        const char* circle; // the circle the point becomes
    };
    std::string breaks = seven;
    breaks.append(std::size_t{100} << 20, '\n');
    const Row rows[] = {
        {"seven lines and 100 MB of line breaks", breaks, 0, "ci 1 2 2.5\r\n"},
        {"3 GB of NULs", "", std::uint64_t{3} << 30, "ci 1 2 0.2\r\n"},
        {"seven lines and NULs up to 3 GB", seven, std::uint64_t{3} << 30, "ci 1 2 2.5\r\n"},
    };
    TTool tool;
    const fs::path dat = tool.dir / "k802.dat", total = tool.output / "read";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteBytes(dat, r.start);
        if (r.size != 0) {
            ASSERT_EQ(truncate(dat.c_str(), static_cast<off_t>(r.size)), 0);
        }
        WriteBytes(tool.temp, CrLf({"pt 1 2"}));
        TProgram p = tool.Program({std::string("LD_PRELOAD=") + K802_FAULT_INJECT,
                                   std::string("K802_READ_TOTAL=").append(total.string())});
        // Enough to start and convert a point, not to hold the file read whole.
        p.addressSpace = rlim_t{64} << 20;
        const TExit e = test::Run(p);
        EXPECT_EQ(e.code, 0) << e.err;
        EXPECT_NE(ReadBytes(tool.temp).find(r.circle), std::string::npos) << ReadBytes(tool.temp);
        // The settings file and the exchange file together, each a few KiB at most.
        const std::string bytesRead = ReadBytes(total);
        ASSERT_FALSE(bytesRead.empty());
        EXPECT_LT(std::stoull(bytesRead), 64u << 10);
    }
    fs::remove(dat);
}

// This process's start time as /proc gives it: with its number, what names it in a lock file.
std::string StartTime() {
    std::string stat = ReadBytes("/proc/self/stat");
    stat.erase(0, stat.rfind(')') + 2);
    std::istringstream fields(stat);
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    return field;
}

std::string HostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// Wherever flock cannot be had for any reason but another holder (a file system without locks,
// an I/O error), a lock file keeps a second run off the folder; one left by a run that has ended
// is taken over, and none is left behind.
TEST(Faults, WithoutFlockALockFileKeepsASecondRunOff) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string me = std::to_string(getpid()), host = HostName();
    struct Row {
        const char* what;
        std::optional<std::string> lockFile; // the k802.lock found
        int exitCode;
    };
    const Row rows[] = {
        {"no lock file", std::nullopt, 0},
        {"a live run's", me + " " + StartTime() + " " + host + "\n", 5},
        {"a run's that has ended", std::to_string(ended) + " 0 " + host + "\n", 0},
        {"its number now another process's", me + " 1 " + host + "\n", 0},
        {"another machine's", me + " 0 other.example\n", 5},
        {"empty, its maker killed at once", "", 0},
        {"cut short", me + " " + StartTime(), 0},
    };
    TTool tool;
    const fs::path lock = tool.dir / "k802.lock";
    for (const char* fault : {"flock:1:37", "flock:1:5"}) { // ENOLCK, EIO
        const std::vector<std::string> noFlock = {std::string("LD_PRELOAD=") + K802_FAULT_INJECT,
                                                  std::string("K802_FAULT=") + fault};
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << fault << ", " << r.what);
            WriteBytes(tool.temp, CrLf({"pt 1 2"}));
            if (r.lockFile) WriteBytes(lock, *r.lockFile);
            const TExit e = tool.Run(noFlock);
            EXPECT_EQ(e.code, r.exitCode) << e.err;
            if (r.exitCode == 5) {
                EXPECT_EQ(e.err.rfind("k802-batch: another k802 is converting in ", 0), 0u)
                    << e.err;
                EXPECT_EQ(ReadBytes(tool.temp), CrLf({"pt 1 2"}));
                EXPECT_EQ(ReadBytes(lock), *r.lockFile);
                fs::remove(lock);
            } else {
                EXPECT_NE(ReadBytes(tool.temp).find("ci 1 2 0.2"), std::string::npos);
            }
            EXPECT_EQ(tool.Others(), std::vector<std::string>{});
        }

        // Two real runs at once: one converts, the other finds the lock file.
        const TReference& ref = Reference();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << fault << ", two at once " << i);
            tool.Reset();
            const auto [ea, eb] = tool.RunTwoAtOnce(noFlock);
            std::vector<int> codes = {ea.code, eb.code};
            std::sort(codes.begin(), codes.end());
            EXPECT_EQ(codes, (std::vector<int>{0, 5})) << ea.err << eb.err;
            EXPECT_TRUE(ReadBytes(tool.temp) == ref.expected);
            EXPECT_EQ(tool.Others(), std::vector<std::string>{});
        }
    }
}

// A folder the user may write but not list cannot be flocked (the folder is opened for reading
// to lock it); the lock file keeps the second of two runs off it all the same.
TEST(Faults, AFolderThatCannotBeListedIsLockedByTheLockFile) {
    if (!test::CanDropToNobody()) GTEST_SKIP() << "needs root, to run the program as nobody";
    const TReference& ref = Reference();
    TTool tool;
    fs::permissions(tool.output.Path(), fs::perms::all, fs::perm_options::add);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tool.Reset();
        fs::permissions(tool.temp, fs::perms::all & ~fs::perms::owner_exec &
                                       ~fs::perms::group_exec & ~fs::perms::others_exec);
        fs::permissions(tool.dir.Path(), fs::perms::all & ~fs::perms::owner_read &
                                             ~fs::perms::group_read & ~fs::perms::others_read);
        TProgram a = tool.Program(), b = tool.Program();
        a.unprivileged = b.unprivileged = true;
        b.out += "2";
        b.err += "2";
        const pid_t pa = test::Start(a), pb = test::Start(b);
        const TExit ea = test::Wait(pa, a), eb = test::Wait(pb, b);
        fs::permissions(tool.dir.Path(), fs::perms::all);
        std::vector<int> codes = {ea.code, eb.code};
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<int>{0, 5})) << ea.err << eb.err;
        EXPECT_TRUE(ReadBytes(tool.temp) == ref.expected);
        EXPECT_EQ(tool.Others(), std::vector<std::string>{});
    }
}

// Where neither flock nor the lock file can be had, nothing is read or written: unlocked, two
// runs with different choices could both report success with one conversion lost.
TEST(Faults, AFolderThatCannotBeLockedIsLeftAlone) {
    struct Row {
        const char* what;
        void (*make)(const fs::path& lock);
    };
    const Row rows[] = {
        {"k802.lock a folder", [](const fs::path& lock) { fs::create_directory(lock); }},
        {"k802.lock a dangling link",
         [](const fs::path& lock) { fs::create_symlink("nowhere", lock); }},
    };
    TTool tool;
    const fs::path lock = tool.dir / "k802.lock";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteBytes(tool.temp, CrLf({"pt 1 2"}));
        r.make(lock);
        const TExit e = tool.Run(
            {std::string("LD_PRELOAD=") + K802_FAULT_INJECT, "K802_FAULT=flock:1:5"}); // EIO
        EXPECT_EQ(e.code, 5) << e.err;
        EXPECT_EQ(e.err.rfind("k802-batch: could not lock ", 0), 0u) << e.err;
        EXPECT_NE(e.err.find("k802.lock"), std::string::npos) << e.err;
        EXPECT_EQ(e.out, "");
        EXPECT_EQ(ReadBytes(tool.temp), CrLf({"pt 1 2"}));
        EXPECT_EQ(tool.Others(), std::vector<std::string>{"k802.lock"});
        EXPECT_TRUE(test::Exists(lock));
        fs::remove(lock);
    }
}

} // namespace
} // namespace k802
