// A fresh folder per test, named after the test and removed afterwards, with the raw bytes of
// the files in it: the helpers' tests look at exactly what went to disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace k802test {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test, and made unique: other runs of the same tests (another build,
        // another checkout) may be using the temporary folder at the same time.
        std::random_device random;
        for (;;) {
            path_ = fs::temp_directory_path() / (std::string("k802-") + info->test_suite_name() +
                                                 "-" + info->name() + "-" +
                                                 std::to_string(random() % 1000000000));
            std::error_code ec;
            if (fs::create_directory(path_, ec)) break;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path Path(const std::u16string& name) const { return path_ / fs::path(name); }
    std::u16string Name(const std::u16string& name) const { return Path(name).u16string(); }
    void Write(const std::u16string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::u16string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path path_;
};

} // namespace k802test
