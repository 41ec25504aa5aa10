#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "sp3x_writer.h"
#include "test_support.h"

namespace test {

// A model of one LOD per list of texture texts.
inline std::string Model(const std::vector<std::vector<std::string>>& lods, const std::string& trailing = "")
{
    sp3x::Model model;
    for (const auto& textures : lods)
        model.lods.push_back(sp3x::LodWithTextures(textures));
    model.trailing = trailing;
    return sp3x::Build(model);
}

inline const std::string kLong30 = "data\\" + std::string(21, 'l') + ".paa";

// Models in a fresh folder for veltrane-cli to work on.
class CliTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir.Path(name)).parent_path());
        m_dir.Write(name, bytes);
        return Path(name);
    }
    // The path of name in the folder, with the system's separators.
    std::string Path(const std::string& name) const { return std::filesystem::path(m_dir.Path(name)).make_preferred().string(); }
    // Every name below the folder, with / between folders, to see that no temporary file is left.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path("")))
            names.push_back(std::filesystem::relative(entry.path(), m_dir.Path("")).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
};

}  // namespace test
