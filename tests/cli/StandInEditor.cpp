// A stand-in for the editor program in job mode, started by the console program's job tests
// with the editor's own command line: "<program>" --job "<job file>".
//
// Steered by files beside the program:
//   stand-in.txt         lines "exit=<code>" and "sleep=<milliseconds>" (both optional, 0)
//   stand-in-result.txt  copied byte for byte to the job's result file; none: no result
// Records what it got beside the program:
//   received-job.txt, received-command-line.txt (UTF-8), received-folder.txt (UTF-8)
// It writes the result before it sleeps, so that a job ended at its time-out has one.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::wstring ProgramFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer, length);
    return path.substr(0, path.find_last_of(L'\\'));
}

std::string ReadBytes(const std::wstring& path, bool& found) {
    std::ifstream stream(std::filesystem::path(path), std::ios::binary);
    found = static_cast<bool>(stream);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream stream(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    stream << bytes;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring Wide(const std::string& bytes) {
    if (bytes.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    return text;
}

// The value of the first "key=" line, without its CR; empty when there is none.
std::string LineValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return std::string();
}

unsigned long NumberSetting(const std::string& control, const std::string& key) {
    const std::string value = LineValue(control, key);
    return value.empty() ? 0 : std::stoul(value);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring jobFile;
    for (int i = 1; i + 1 < argc; ++i) {
        if (CompareStringOrdinal(argv[i], -1, L"--job", -1, TRUE) == CSTR_EQUAL) jobFile = argv[i + 1];
    }
    const std::wstring folder = ProgramFolder();
    WriteBytes(folder + L"\\received-command-line.txt", Utf8(GetCommandLineW()));
    wchar_t current[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    WriteBytes(folder + L"\\received-folder.txt", Utf8(current));
    if (jobFile.empty()) return 1;

    bool found = false;
    const std::string job = ReadBytes(jobFile, found);
    if (found) WriteBytes(folder + L"\\received-job.txt", job);
    const std::string control = ReadBytes(folder + L"\\stand-in.txt", found);
    const std::string result = ReadBytes(folder + L"\\stand-in-result.txt", found);
    if (found) {
        const std::string named = LineValue(job, "result");
        WriteBytes(named.empty() ? jobFile + L".result.json" : Wide(named), result);
    }
    Sleep(NumberSetting(control, "sleep"));
    return static_cast<int>(NumberSetting(control, "exit"));
}
