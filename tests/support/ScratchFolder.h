// Scratch folders and the raw bytes of the files in them: each test works in a fresh folder of its
// own, removed afterwards, and looks at exactly what went to disk.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace k802::test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whether anything is there, a dangling link included.
inline bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The lines, each followed by CR LF, as both the host and the tool end their lines.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// A fresh folder in the system's temporary folder, removed with everything in it when the object
// goes. It is named after the running test, so that one left behind says whose it was, and made
// unique: other runs of the same tests (another build, another checkout) may be using the
// temporary folder at the same time, and one test may hold several folders.
class TScratchFolder {
public:
    TScratchFolder() {
        std::string name = "k802-";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
        // Parameterised tests have slashes in their names; long names would crowd Windows' path
        // limit for the files inside.
        for (char& c : name)
            if (c == '/' || c == '\\') c = '-';
        if (name.size() > 80) name.resize(80);
        std::random_device device;
        std::mt19937_64 random(device() ^
                               static_cast<unsigned long long>(
                                   std::chrono::steady_clock::now().time_since_epoch().count()));
        for (;;) {
            path_ = fs::temp_directory_path() / (name + std::to_string(random() % 1000000000));
            std::error_code ec;
            if (fs::create_directory(path_, ec)) break;
        }
    }
    ~TScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path Path(const fs::path& name) const { return path_ / name; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }
    // A file's name as the tool takes file names.
    std::u16string Name(const fs::path& name) const { return (path_ / name).u16string(); }
    // The folder as the tool names folders: with its trailing separator.
    std::u16string Folder() const { return (path_ / "").u16string(); }

    void Write(const fs::path& name, std::string_view bytes) const {
        WriteBytes(path_ / name, bytes);
    }
    std::string Read(const fs::path& name) const { return ReadBytes(path_ / name); }

private:
    fs::path path_;
};

} // namespace k802::test
