#include "cli/ServerAttrCommand.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/MapCommandStart.h"
#include "cli/PathForms.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/OutputFiles.h"
#include "core/ServerAttr.h"

namespace qor::cli {

namespace {

constexpr const wchar_t* kFileName = L"server_attr";
// The one refusal of the export that ends in a path, which must stay as it is.
constexpr const wchar_t* kMissingAttributes = L"ServerAttr: attr.atr fehlt oder ist ungültig: ";

[[noreturn]] void ThrowExportRefusal(const std::wstring& message) {
    const std::wstring prefix = kMissingAttributes;
    if (message.empty()) ThrowCliError("server_attr could not be built", kExitFailed);
    if (message.compare(0, prefix.size(), prefix) == 0) {
        ThrowCliErrorWide(Message().Fixed(prefix).Value(message.substr(prefix.size())), kExitFailed);
    }
    ThrowCliErrorWide(Message().Fixed(message), kExitFailed);
}

// The file that "--out" names: a folder (existing, or typed with a separator at its end)
// receives server_attr.
std::wstring OutPath(const std::wstring& value) {
    const std::wstring path = AbsoluteNormalPath(value);
    const bool namesFolder = !value.empty() && (value.back() == L'\\' || value.back() == L'/');
    return namesFolder || IsDirectory(path) ? JoinPath(path, kFileName) : path;
}

// Replaces the file without a backup, but through a temporary file beside it, so that a
// failed write never leaves a truncated file in place of a good one.
void WriteOutFile(const std::wstring& path, const std::string& bytes) {
    if (path.empty()) ThrowCliError("cannot write ", kExitFailed);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::wstring temporary = path + L".qor.tmp";
    unsigned long error = 0;
    if (!WriteWholeFile(temporary, bytes, WriteMode::kTruncateAndFlush, error) ||
        !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        ThrowCliError("cannot write " + Utf8FromWide(path), kExitFailed);
    }
}

}  // namespace

JsonValue RunServerAttrCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    const MapDocument document = LoadMapOfCommand(context, args, false);
    const std::wstring& folder = document.folderPath;
    std::wstring message;
    const std::string bytes = ExportServerAttr(document, message);
    if (bytes.empty()) ThrowExportRefusal(message);

    std::wstring path;
    if (args.HasOption(L"--out")) {
        const std::wstring value = args.OptionValue(L"--out");
        path = OutPath(value);
        RefuseDeviceOutput(value, path);
        WriteOutFile(path, bytes);
    } else {
        path = JoinPath(folder, kFileName);
        if (!WriteMapOutputFile(folder, kFileName, bytes, message)) {
            ThrowCliErrorWide(Message().Fixed(message), kExitFailed);
        }
    }

    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    result.Set("file", JsonValue::FromText(Utf8FromWide(path)));
    result.Set("bytes", JsonValue::FromNumber(static_cast<double>(bytes.size())));
    return result;
}

}  // namespace qor::cli
