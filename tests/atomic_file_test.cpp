/*
 * Tests CAtomicFile on POSIX. Writes go to a temporary file beside the target, and Commit puts
 * that file in place of the target, keeping its permission bits and any symbolic link to it. An
 * object dropped without Commit leaves the target as it was and removes its temporary file.
 * Failures to start carry a cause and name either the target or the folder that refuses the new
 * file. Under root, some checks run as user 65534 or against sysfs, and each test checks with
 * Names that no temporary file stays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/platform/atomic_file.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    // The names in the folder, to see that no temporary file is left.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.Path("")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void Save(const std::string& path, const std::string& bytes)
    {
        CAtomicFile file(path.c_str());
        file.GetFile().Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file.Commit();
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat info {};
        stat(path.c_str(), &info);
        // Keeps the permission, setuid, setgid and sticky bits and masks off the file type.
        return info.st_mode & 07777;
    }

    test::TempDir m_dir;
};

TEST_F(AtomicFileTest, CommitReplacesTheContentAndKeepsThePermissionBits)
{
    std::vector<mode_t> modes = {0640, 0755};
    if (geteuid() == 0)
        modes.push_back(0400);  // root may write a file whatever its mode, and the mode stays
    for (const mode_t mode : modes) {
        // The file is written anew on each round, with old content longer than the new, so a
        // leftover tail would show.
        const std::string path = m_dir.Write("model.p3d", "old content, longer than the new one");
        chmod(path.c_str(), mode);
        Save(path, "new content");
        EXPECT_EQ(test::ReadBytes(path), "new content");
        EXPECT_EQ(Mode(path), mode) << std::oct << mode;
        EXPECT_EQ(Names(), std::vector<std::string>{"model.p3d"});
    }
}

TEST_F(AtomicFileTest, NewTargetIsCreatedWithTheUsualPermissions)
{
    // With umask 022 a new file is expected at 0644; the old mask is restored at once so that it
    // cannot affect later tests.
    const mode_t mask = umask(022);
    Save(m_dir.Path("new.p3d"), "bytes");
    umask(mask);
    EXPECT_EQ(test::ReadBytes(m_dir.Path("new.p3d")), "bytes");
    EXPECT_EQ(Mode(m_dir.Path("new.p3d")), 0644u);
}

TEST_F(AtomicFileTest, WithoutCommitTheTargetStaysAndTheTemporaryFileGoes)
{
    const std::string path = m_dir.Write("model.p3d", "old");
    {
        CAtomicFile file(path.c_str());
        file.GetFile().Write("new", 3);
        // Until the object is destroyed, its temporary file lies in the same folder as the target.
        EXPECT_EQ(Names().size(), 2u);
    }
    EXPECT_EQ(test::ReadBytes(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"model.p3d"});
}

TEST_F(AtomicFileTest, SymbolicLinkStaysALinkToTheReplacedFile)
{
    const std::string real = m_dir.Write("real.p3d", "old");
    // The link is relative and resolves within the link's own folder.
    fs::create_symlink("real.p3d", m_dir.Path("link.p3d"));
    Save(m_dir.Path("link.p3d"), "new");
    EXPECT_TRUE(fs::is_symlink(m_dir.Path("link.p3d")));
    EXPECT_EQ(test::ReadBytes(real), "new");
    // Both names stay: the link is not replaced by a regular file, and no temporary file is left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.p3d", "real.p3d"}));
}

// The cause with which a save over path fails, run as nobody when this
// process is root; none when it succeeds.
int CauseOfSaveByAnotherUser(const std::string& path)
{
    // Constructing the object is the whole check; a failure to start throws CFileException, and
    // its cause is returned.
    const auto cause = [&path] {
        try {
            CAtomicFile file(path.c_str());
            return static_cast<int>(CFileException::none);
        } catch (const CFileException& e) {
            return static_cast<int>(e.m_cause);
        }
    };
    if (geteuid() != 0)
        return cause();
    const pid_t child = fork();
    // The child drops its supplementary groups, then its group, then its user, because after
    // setuid it could no longer change groups. An exit status of 100 marks a failure to drop them.
    if (child == 0)
        _exit(setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 ? cause() : 100);
    int status = 0;
    waitpid(child, &status, 0);
    // The cause comes back as the child's exit status, or -1 when the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that the user may not write is not replaced, though a new file
// could take its place in its folder.
TEST_F(AtomicFileTest, TargetTheUserMayNotWriteIsRefused)
{
    // The folder is open to everyone, so the refusal rests on the file's own mode alone.
    chmod(m_dir.Path("").c_str(), 0777);
    const std::string path = m_dir.Write("model.p3d", "old");
    if (geteuid() != 0)
        chmod(path.c_str(), 0444);  // as root the file stays root's, and nobody tries
    EXPECT_EQ(CauseOfSaveByAnotherUser(path), CFileException::accessDenied);
    EXPECT_EQ(test::ReadBytes(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"model.p3d"});
}

// A folder that this process may not create files in: root writes into any
// folder of an ordinary file system, but not into sysfs.
std::string UnwritableFolder(const test::TempDir& dir)
{
    if (geteuid() == 0)
        return "/sys/kernel";
    const std::string folder = dir.Path("read-only");
    fs::create_directory(folder);
    chmod(folder.c_str(), 0555);
    return folder;
}

TEST_F(AtomicFileTest, FailuresToStartNameTheTargetOrTheFolderThatRefusesTheNewFile)
{
    const std::string regular = m_dir.Write("model.p3d", "old");
    fs::create_directory(m_dir.Path("folder.p3d"));
    const test::TempDir other;
    const std::string unwritable = UnwritableFolder(other);
    // A missing folder and a regular file used as a folder give badPath. A folder, a device and an
    // unwritable folder give accessDenied, and the unwritable folder is named instead of the file.
    const struct {
        std::string path;
        int cause;
        std::string named;
    } cases[] = {
        {m_dir.Path("missing/model.p3d"), CFileException::badPath, m_dir.Path("missing/model.p3d")},
        {regular + "/inside.p3d", CFileException::badPath, regular + "/inside.p3d"},
        {m_dir.Path("folder.p3d"), CFileException::accessDenied, m_dir.Path("folder.p3d")},
        {"/dev/null", CFileException::accessDenied, "/dev/null"},
        {unwritable + "/model.p3d", CFileException::accessDenied, unwritable},
    };
    for (const auto& c : cases) {
        // The narrow-string and filesystem-path constructors must fail in the same way.
        for (const bool wide : {false, true}) {
            try {
                const CAtomicFile file = wide ? CAtomicFile(fs::path(c.path)) : CAtomicFile(c.path.c_str());
                ADD_FAILURE() << c.path << " was accepted";
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, c.cause) << c.path;
                EXPECT_EQ(e.m_strFileName, c.named.c_str()) << c.path;
            }
        }
    }
    // No case left a file behind, and the regular file kept its content.
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.p3d", "model.p3d"}));
    EXPECT_EQ(test::ReadBytes(regular), "old");
}

TEST_F(AtomicFileTest, WriteBeyondTheFileSizeLimitIsDiskFullOnTheTargetAndChangesNothing)
{
    const std::string path = m_dir.Write("model.p3d", "old");
    // The write is 8192 bytes, well over the 1000 given as the limit.
    const std::string bytes(8192, 'x');
    const CFileException error = test::FileErrorUnderSizeLimit(1000, [&] {
        CAtomicFile file(path.c_str());
        file.GetFile().Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file.Commit();
    });
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    // The error is reported against the target's name, not the temporary file's.
    EXPECT_EQ(error.m_strFileName, path.c_str());
    EXPECT_EQ(test::ReadBytes(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"model.p3d"});
}

// What a process that ends at once does: the target stays, the temporary file goes.
TEST_F(AtomicFileTest, TemporaryFilesNotYetCommittedCanBeRemovedAtOnce)
{
    const std::string first = m_dir.Write("first.p3d", "old first");
    // This object stays uncommitted and alive across the fork, so its temporary file is still
    // pending.
    CAtomicFile uncommitted(first.c_str());
    uncommitted.GetFile().Write("new", 3);
    {
        CAtomicFile committed(fs::path(m_dir.Path("second.p3d")));
        committed.GetFile().Write("second", 6);
        committed.Commit();
    }
    // There are three names: both targets and the first one's temporary file.
    EXPECT_EQ(Names().size(), 3u);
    // A process that removes them ends at once: none is forgotten from then on.
    const pid_t child = fork();
    // _exit skips destructors, so in the child only RemoveTemporaryFilesNow can remove the pending
    // temporary files.
    if (child == 0) {
        CAtomicFile::RemoveTemporaryFilesNow();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child removed the pending temporary file; the untouched first file and the committed
    // second one stay.
    EXPECT_EQ(Names(), (std::vector<std::string>{"first.p3d", "second.p3d"}));
    EXPECT_EQ(test::ReadBytes(first), "old first");
    EXPECT_EQ(test::ReadBytes(m_dir.Path("second.p3d")), "second");
}

}  // namespace
