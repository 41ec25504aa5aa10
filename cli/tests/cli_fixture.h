#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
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

    // Checks that special, which is no regular file, is refused with reason
    // and without being read, as a model among others and as --output.
    void ExpectRefusedAsModelAndOutput(const std::string& special, const std::string& reason) const
    {
        const std::string original = Model({{"data\\a.paa"}});
        const std::string model = Write("model.p3d", original);
        const CliResult read = RunCli({"list", special, model});
        EXPECT_EQ(read.status, 1) << special;
        EXPECT_EQ(read.out, "== " + model + "\ndata\\a.paa\n") << special;
        EXPECT_EQ(read.err, special + ": " + reason + "\n");
        const CliResult written = RunCli({"replace", "--from", "data\\", "--to", "x\\", "--output", special, model});
        EXPECT_EQ(written.status, 1) << special;
        EXPECT_EQ(written.err, special + ": " + reason + "\n");
        EXPECT_EQ(ReadBytes(model), original) << special;
    }

    TempDir m_dir;
};

// An addon of a few hundred models, every other one of which fails with a
// line on stderr. The test reads some of those lines and then waits until
// the pipe is full, so that the program waits for it half-way through the
// batch; there it is interrupted.
class CliInterruptionTest : public CliTest {
protected:
    static constexpr int kModels = 300;

    void SetUp() override
    {
        m_names.push_back("addon");
        for (int index = 0; index < kModels; ++index) {
            const std::string name = "addon/model" + std::to_string(100 + index) + ".p3d";
            m_paths.push_back(Write(name, index % 2 ? m_refused : m_saved));
            m_names.push_back(name);
        }
    }

    // Starts the batch and, half-way, calls interrupt on it.
    CliResult InterruptHalfWay(const std::function<void(CliProcess& process)>& interrupt)
    {
        CliProcess process({"replace", "--from", "data\\", "--to", "models\\", "--in-place", Path("addon")});
        std::optional<std::string> line;
        for (int lines = 0; lines < kModels / 8; ++lines) {
            if (!(line = process.ReadLine())) {
                ADD_FAILURE() << "stderr ended at line " << lines;
                return process.Wait();
            }
        }
        process.WaitUntilPipeIsFull(line->size() + 1);
        interrupt(process);
        return process.Wait();
    }

    // Checks that every model is either as it was or completely edited, and
    // that no other file is there; returns how many were edited.
    int ModelsEdited() const
    {
        int edited = 0;
        for (int index = 0; index < kModels; ++index) {
            const std::string bytes = ReadBytes(m_paths[index]);
            if (index % 2 == 0 && bytes == m_edited)
                ++edited;
            else
                EXPECT_EQ(bytes, index % 2 ? m_refused : m_saved) << m_paths[index];
        }
        EXPECT_EQ(Names(), m_names);
        return edited;
    }

private:
    const std::string m_saved = Model({std::vector<std::string>(200, "data\\a.paa")});
    const std::string m_edited = Model({std::vector<std::string>(200, "models\\a.paa")});
    const std::string m_refused = Model({{kLong30}});
    std::vector<std::string> m_paths;
    std::vector<std::string> m_names;
};

}  // namespace test
