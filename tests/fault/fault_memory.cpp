// Memory running out at every point of a run, in the process itself: the allocator fails from the
// n-th allocation on, for every n until the run gets through. Whatever n is, nothing escapes, the
// run says that memory ran out, and JWC_TEMP.TXT is either as the host wrote it or the complete
// command file, never anything in between.
#include "FailingNew.h"
#include "support/FakeView.h"
#include "support/ScratchFolder.h"

#include "app/Form1.h"
#include "exchange/JwwGaibu.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace k802 {
namespace {

using test::CrLf;
using test::FakeView;
using test::ReadBytes;
using test::TOutOfMemoryAfter;
using test::TScratchFolder;
using test::WriteBytes;

// A selection with a little of everything that allocates: texts, a dimension, curves, solids,
// and enough points and markers that the arrays grow past their first block. The texts are in
// CP932, as the host writes them ("ＭＳ ゴシック", "円に変換する点"), so that they can be written
// back. redrawable: only what the tool may answer, without the curves, the dimension and the
// solids.
std::string Selection(bool redrawable = false) {
    std::string text =
        CrLf({"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg0", "ly0", "lc1", "lt1", "lw2",
              "cn$\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
              "ch 0 0 1 0 \"\x89\x7E\x82\xC9\x95\xCF\x8A\xB7\x82\xB7\x82\xE9\x93\x5F"});
    if (!redrawable)
        text += CrLf({"pl", "0 0 1 0", "1 0 1 1", "#", "msg", "0 0 5 0", "cs 0 1 1 0 \"",
                      "lc10 255", "sl 0 0 1 0 1 1"});
    text += CrLf({"0 0 1 0", "1 0 1 1", "pn3"});
    for (int i = 0; i < 1200; ++i) text += "pt " + std::to_string(i) + " 0.5\r\n";
    for (int i = 0; i < 1100; ++i) text += "pt " + std::to_string(i) + " 9 1 0 3\r\n";
    return text;
}

// The view of a window whose own texts still get memory: it records what the form asks of it
// with the allocator told to stop failing, as a real message box does not depend on the heap the
// conversion ran dry.
struct TRecordingView : FakeView {
    void ShowMessage(std::u16string_view text, TMessageIcon icon) override {
        test::StopFailingAllocations();
        FakeView::ShowMessage(text, icon);
    }
    void CloseWindow() override {
        test::StopFailingAllocations();
        FakeView::CloseWindow();
    }
};

// The first n at which the operation got through, running it for n = 0, 1, 2, ... and checking
// each outcome; n grows in larger steps further out, where each step changes less.
template <class Run>
long SweepUntilThrough(Run run) {
    for (long n = 0;; n += 1 + n / 64) {
        if (run(n)) return n;
        if (n > 1000000) {
            ADD_FAILURE() << "never got through";
            return n;
        }
    }
}

TEST(OutOfMemory, ReadingAnExchangeFileSaysItWasNotReadWhole) {
    TScratchFolder dir;
    const std::u16string file = (dir / "JWC_TEMP.TXT").u16string();
    WriteBytes(dir / "JWC_TEMP.TXT", Selection());
    TJGdata whole;
    ASSERT_TRUE(whole.OpenTempFile(file));

    const long through = SweepUntilThrough([&](long n) {
        TJGdata jg;
        bool read = false;
        {
            TOutOfMemoryAfter limit(n);
            read = jg.OpenTempFile(file);
        }
        if (!test::AllocationFailed()) {
            EXPECT_TRUE(read);
            EXPECT_EQ(jg.TempRead, TTempRead::Whole);
            EXPECT_EQ(jg.EntN, whole.EntN);
            return true;
        }
        // Memory ran out: the reading may have got round it only where nothing was lost (the
        // room reserved ahead), else the store says so.
        if (read) {
            EXPECT_FALSE(jg.OutOfMemory) << n;
            EXPECT_EQ(jg.EntN, whole.EntN) << n;
        } else {
            EXPECT_EQ(jg.TempRead, TTempRead::Failed) << n;
            EXPECT_TRUE(jg.OutOfMemory) << n;
            EXPECT_FALSE(jg.MojiCode) << n;
        }
        return false;
    });
    EXPECT_GT(through, 10);
}

// After a try at writing the command file with memory failing from allocation n on: the store
// says whether memory ran out, and JWC_TEMP.TXT is the whole command file (put back as the host
// wrote it for the next try) or as the host wrote it, with no other file beside the folder's
// `files`.
void ExpectWholeOrAsItWas(const TScratchFolder& dir, const TJGdata& jg, bool saved,
                          const std::string& expected, const std::string& original,
                          std::ptrdiff_t files, long n) {
    const std::string now = ReadBytes(dir / "JWC_TEMP.TXT");
    if (saved) {
        EXPECT_EQ(now, expected) << n;
        EXPECT_FALSE(jg.OutOfMemory) << n;
        WriteBytes(dir / "JWC_TEMP.TXT", original);
    } else {
        EXPECT_EQ(now, original) << n;
        EXPECT_TRUE(jg.OutOfMemory) << n;
    }
    EXPECT_EQ(
        std::distance(test::fs::directory_iterator(dir.Path()), test::fs::directory_iterator()),
        files)
        << "a new file left beside the old one at " << n;
}

TEST(OutOfMemory, ComposingOrSavingNeverWritesPartOfTheFile) {
    TScratchFolder dir;
    const std::u16string file = (dir / "JWC_TEMP.TXT").u16string();
    const std::string original = Selection();
    WriteBytes(dir / "JWC_TEMP.TXT", original);
    TJGdata source;
    ASSERT_TRUE(source.OpenTempFile(file));
    TJGdata plain = source;
    plain.S_Init();
    plain.SendMem(u"hd");
    plain.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    const std::u16string expectedFile = (dir / "expected.txt").u16string();
    ASSERT_TRUE(plain.SaveTempFile(expectedFile));
    const std::string expected = ReadBytes(dir / "expected.txt");

    SweepUntilThrough([&](long n) {
        TJGdata jg = source;
        jg.S_Init();
        bool saved = false;
        {
            TOutOfMemoryAfter limit(n);
            jg.SendMem(u"hd");
            jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            saved = jg.SaveTempFile(file);
        }
        ExpectWholeOrAsItWas(dir, jg, saved, expected, original, 2, n);
        return saved && !test::AllocationFailed();
    });
}

// The same with the order list written in pieces of a few entries on helper threads, as a large
// store is: memory runs out in a helper composing a piece, in the thread that puts the pieces
// into the file or the buffer, or when a helper is started (it then is not, and the others do its
// share). Pieces made before the failure may be in the buffer; the file is never written.
TEST(OutOfMemory, ComposingInPiecesOnThreadsNeverWritesPartOfTheFile) {
    TScratchFolder dir;
    const std::u16string file = (dir / "JWC_TEMP.TXT").u16string();
    const std::string original = Selection();
    WriteBytes(dir / "JWC_TEMP.TXT", original);
    TJGdata source;
    ASSERT_TRUE(source.OpenTempFile(file));
    source.Sharing.threads = 3;
    source.Sharing.writeFrom = 0;
    source.Sharing.writePiece = 50;
    const auto compose = [&](TJGdata& jg, bool stream) {
        jg.S_Init();
        if (stream) jg.StreamTempFile(file);
        jg.SendMem(u"hd");
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        return jg.SaveTempFile(file);
    };
    TJGdata plain = source;
    ASSERT_TRUE(compose(plain, false));
    const std::string expected = ReadBytes(dir / "JWC_TEMP.TXT");
    WriteBytes(dir / "JWC_TEMP.TXT", original);

    for (const bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "streamed" : "buffered");
        SweepUntilThrough([&](long n) {
            TJGdata jg = source;
            bool saved = false;
            {
                TOutOfMemoryAfter limit(n);
                saved = compose(jg, stream);
            }
            ExpectWholeOrAsItWas(dir, jg, saved, expected, original, 1, n);
            return saved && !test::AllocationFailed();
        });
    }
}

TEST(OutOfMemory, TheWindowSaysSoAndWritesNothing) {
    TScratchFolder dir;
    const std::string original = Selection(true);
    const std::string settings = CrLf({"10", "20", "1", "1", "3", "-1", "0.5"});
    // The complete command file, from a run that had all the memory it wanted.
    std::string expected;
    {
        WriteBytes(dir / "JWC_TEMP.TXT", original);
        WriteBytes(dir / "k802.dat", settings);
        TRecordingView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        form.Button1Click();
        form.FormClose();
        ASSERT_EQ(form.Result, TRunResult::Written);
        expected = ReadBytes(dir / "JWC_TEMP.TXT");
    }
    const std::u16string oom(RunResultMessage(TRunResult::OutOfMemory));

    // Memory runs out while the window is being filled, the exchange file read among it.
    SweepUntilThrough([&](long n) {
        WriteBytes(dir / "JWC_TEMP.TXT", original);
        WriteBytes(dir / "k802.dat", settings);
        TRecordingView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        {
            TOutOfMemoryAfter limit(n);
            form.FormShow();
        }
        if (form.Result == TRunResult::None) {
            EXPECT_TRUE(form.JG != nullptr) << n;
            EXPECT_EQ(view.closeRequests, 0) << n;
            return true;
        }
        EXPECT_EQ(form.Result, TRunResult::OutOfMemory) << n;
        EXPECT_EQ(view.messages, std::vector<std::u16string>{oom}) << n;
        EXPECT_EQ(view.closeRequests, 1) << n;
        form.FormClose();
        EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), original) << n;
        EXPECT_EQ(ReadBytes(dir / "k802.dat"), settings) << n;
        return false;
    });

    // Memory runs out after OK: while converting, composing or saving.
    SweepUntilThrough([&](long n) {
        WriteBytes(dir / "JWC_TEMP.TXT", original);
        WriteBytes(dir / "k802.dat", settings);
        TRecordingView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        form.Button1Click();
        {
            TOutOfMemoryAfter limit(n);
            form.FormClose();
        }
        const std::string now = ReadBytes(dir / "JWC_TEMP.TXT");
        if (form.Result == TRunResult::Written) {
            EXPECT_EQ(now, expected) << n;
            EXPECT_TRUE(view.messages.empty()) << n;
            return !test::AllocationFailed();
        }
        EXPECT_EQ(form.Result, TRunResult::OutOfMemory) << n;
        EXPECT_EQ(view.messages, std::vector<std::u16string>{oom}) << n;
        EXPECT_EQ(now, original) << n;
        EXPECT_EQ(ReadBytes(dir / "k802.dat"), settings) << n;
        return false;
    });
}

} // namespace
} // namespace k802
