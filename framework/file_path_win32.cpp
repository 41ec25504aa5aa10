#include "framework/file_path.h"

#include <windows.h>

namespace {

std::wstring Widened(UINT codePage, std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrowed(UINT codePage, std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(::WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;  // the file function that gets it reports what is wrong
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full.empty() ? path : full;
}

}  // namespace

std::string FilePathText(const std::filesystem::path& path)
{
    return Narrowed(CP_UTF8, path.native());
}

std::filesystem::path FilePathFromText(std::string_view text)
{
    return std::filesystem::path(Widened(CP_UTF8, text));
}

std::filesystem::path FilePathFromAnsi(const char* path)
{
    return std::filesystem::path(Widened(CP_ACP, path));
}

std::string FilePathAnsiText(const std::filesystem::path& path)
{
    return Narrowed(CP_ACP, path.native());
}

std::wstring SystemFilePath(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    if (given.empty() || given.rfind(L"\\\\?\\", 0) == 0 || given.rfind(L"\\\\.\\", 0) == 0)
        return given;
    const std::wstring full = FullPath(given);
    if (full.size() < MAX_PATH - 12)  // room for the name of a temporary file beside it
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
