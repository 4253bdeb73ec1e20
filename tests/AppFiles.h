// Scratch folders and raw file bytes for the tests of the tool's run: each test gets a folder of
// its own that plays the executable's folder, with the settings file and the exchange file in it.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace k802test {

namespace fs = std::filesystem;

class TScratchDir {
public:
    TScratchDir() {
        std::random_device rd;
        std::mt19937_64 rng(rd() ^
                            static_cast<unsigned long long>(
                                std::chrono::steady_clock::now().time_since_epoch().count()));
        for (;;) {
            path = fs::temp_directory_path() / ("k802-test-" + std::to_string(rng() % 1000000000));
            std::error_code ec;
            if (fs::create_directory(path, ec)) break;
        }
    }
    ~TScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    fs::path operator/(const char* name) const { return path / name; }
    // The folder as the tool names folders: with its trailing separator.
    std::u16string Folder() const { return (path / "").u16string(); }

    fs::path path;
};

inline bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

} // namespace k802test
