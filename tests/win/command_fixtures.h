#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sp3x_writer.h"

// What the tests of the dialog's commands share: their models and the icons
// of the messages.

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
