/*
 * Tests for CGroupedSaves, which holds each finished save back and replaces its target only when
 * its group fills, by number of saves or by bytes. Save hands over a size and a writer for the new
 * contents; Flush puts the rest of an unfilled group in place. A group still open when the object
 * goes away is dropped, leaving every target with its old contents and no extra file in the
 * folder. Any failure reaches the callback passed in, with the target's path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/batch/grouped_saves.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The size is given before the writer runs, so a group's byte limit can be weighed before anything
// is written.
void Save(CGroupedSaves& saves, const std::string& target, const std::string& bytes)
{
    saves.Save(target, bytes.size(), [&bytes](CFile& file) { file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())); });
}

// Sorted, because directory_iterator gives no fixed order.
std::vector<std::string> Names(const test::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A full group is renamed at once; the rest waits for Flush, or is dropped
// with every file as it was.
TEST(GroupedSavesTest, FilesAreRenamedGroupByGroupAndTheRestAtFlushOrNever)
{
    const test::TempDir dir;
    std::vector<std::string> files;
    for (const char* name : {"a.p3d", "b.p3d", "c.p3d"})
        files.push_back(dir.Write(name, "old"));
    std::vector<std::string> failures;
    {
        // A group is two saves; a limit of 1 MiB is never reached by these few bytes, so only the
        // count fills a group here.
        CGroupedSaves saves(2, 1 << 20, [&](const fs::path& target, const std::string&) { failures.push_back(target.string()); });
        Save(saves, files[0], "new a");
        EXPECT_EQ(test::ReadBytes(files[0]), "old") << "a group of one waits";
        Save(saves, files[1], "new b");
        EXPECT_EQ(test::ReadBytes(files[0]), "new a");
        EXPECT_EQ(test::ReadBytes(files[1]), "new b");
        Save(saves, files[2], "new c");
        EXPECT_EQ(test::ReadBytes(files[2]), "old");
        saves.Flush();
        EXPECT_EQ(test::ReadBytes(files[2]), "new c");

        // A new group of one that is never flushed: "newer a" must not reach a.p3d.
        Save(saves, files[0], "newer a");  // dropped with the saves
    }
    EXPECT_EQ(test::ReadBytes(files[0]), "new a");
    // Only the three models remain, so no other file from the dropped or renamed saves is left in
    // the folder.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.p3d", "b.p3d", "c.p3d"}));
    EXPECT_TRUE(failures.empty());

    // A group is full by bytes as well.
    CGroupedSaves saves(100, 8, [](const fs::path&, const std::string&) {});
    // "much newer b" is 12 bytes, over the limit of 8, so this one save fills its group and is in
    // place at once, though the count limit is 100.
    Save(saves, files[1], "much newer b");
    EXPECT_EQ(test::ReadBytes(files[1]), "much newer b");
}

}  // namespace
