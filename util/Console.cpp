#include "util/Console.h"

#include "util/Platform.h"

#ifdef _WIN32
#include "util/AnsiCodePage.h"

#include <windows.h>

#include <algorithm>
#include <io.h>
#endif

namespace k802 {

namespace {

#ifdef _WIN32
// The console the stream writes to; nullptr when it writes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const int fd = _fileno(stream);
    if (fd < 0) return nullptr;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}
#endif

} // namespace

void PrintLine(std::FILE* stream, const std::u16string& line) {
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(stream)) {
        std::fflush(stream); // what went to the stream before comes first
        const std::u16string text = line + u"\r\n";
        for (size_t done = 0; done < text.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
            if (!WriteConsoleW(console, Wide(text.c_str() + done), chunk, &written, nullptr) ||
                written == 0)
                return;
            done += written;
        }
        return;
    }
    // The C streams are in text mode there: "\n" goes out as CR LF.
    const std::string bytes = TextToAnsi(line + u"\n");
#else
    const std::string bytes = NativePath(line + u"\n");
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

} // namespace k802
