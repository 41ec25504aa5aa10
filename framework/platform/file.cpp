/*
 * Both Open overloads build the system path and the name that failures report, then leave the
 * opening to the platform's OpenNamed.
 */
#include "framework/platform/file.h"

#include "framework/platform/file_path.h"

bool CFile::Open(const char* path, std::uint32_t flags, CFileException* error)
{
    return OpenNamed(FilePathFromAnsi(path), path, flags, error);
}

bool CFile::Open(const std::filesystem::path& path, std::uint32_t flags, CFileException* error)
{
    return OpenNamed(path, FilePathText(path), flags, error);
}
