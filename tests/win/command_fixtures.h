#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sp3x_writer.h"

// What the tests of the dialog's commands share: their models, the icons
// of the messages and files held open by another program.

inline const HICON kExclamation = ::LoadIconA(nullptr, IDI_EXCLAMATION);
inline const HICON kStop = ::LoadIconA(nullptr, IDI_HAND);

// A model of one LOD with one face per texture text.
inline std::string Model(const std::vector<std::string>& textures)
{
    return sp3x::Build(sp3x::Model{{sp3x::LodWithTextures(textures)}});
}

inline const std::string kTank = Model({"data\\hull.paa", "data\\track.pac", "data\\hull.paa"});
// The list that shows kTank.
inline const std::vector<std::string> kTankList = {"data\\hull.paa", "data\\track.pac"};

// A model cut short in its faces, with its first face whole.
inline std::string DamagedModel()
{
    return Model({"data\\kept.paa", "data\\lost.paa"}).substr(0, sp3x::FirstFaceOffset(8, 6) + sp3x::kFaceSize + 50);
}

// A file held open by another program, with the access and sharing given.
class HeldFile {
public:
    HeldFile(const std::filesystem::path& path, DWORD access, DWORD share)
        : m_handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
    }
    ~HeldFile() { ::CloseHandle(m_handle); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    HANDLE m_handle;
};
