/*
 * Checks the platform file layer in three parts. CFileException must fill each cause's message
 * template with the file name, or with "an unnamed file" when it has none. The POSIX CFile must
 * report, for each open failure that can be provoked on this system, the expected cause along with
 * the path as given, through both its narrow and its wide Open, and must report a write beyond the
 * process's file size limit as a full disk. A real file must seek, read and write back what was
 * written, and CMemFile must read and seek over a fixed buffer within the bounds the tests set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/platform/file.h"
#include "framework/platform/mem_file.h"
#include "test_support.h"

namespace {

// A cause and its message template; %1 stands where the file name goes.
struct CauseText {
    int cause;
    const char* text;
};

TEST(FileException, CauseTextsNameTheFileOrAnUnnamedFile)
{
    const CauseText cases[] = {
        {CFileException::genericException, "An unknown error occurred while accessing %1."},
        {CFileException::fileNotFound, "%1 was not found."},
        {CFileException::badPath, "%1 contains an invalid path."},
        {CFileException::tooManyOpenFiles, "%1 could not be opened because there are too many open files."},
        {CFileException::accessDenied, "Access to %1 was denied."},
        {CFileException::invalidFile, "An invalid file handle was associated with %1."},
        {CFileException::removeCurrentDir, "%1 could not be removed because it is the current directory."},
        {CFileException::directoryFull, "%1 could not be created because the directory is full."},
        {CFileException::badSeek, "Seek failed on %1"},
        {CFileException::hardIO, "A hardware I/O error was reported while accessing %1."},
        {CFileException::sharingViolation, "A sharing violation occurred while accessing %1."},
        {CFileException::lockViolation, "A locking violation occurred while accessing %1."},
        {CFileException::diskFull, "Disk full while accessing %1."},
        {CFileException::endOfFile, "An attempt was made to access %1 past its end."},
    };
    // Each template is checked twice: once with a file name, and once built from the cause alone,
    // which must name an unnamed file.
    for (const CauseText& c : cases) {
        std::string named = c.text;
        named.replace(named.find("%1"), 2, "C:\\addons\\tank.p3d");
        std::string unnamed = c.text;
        unnamed.replace(unnamed.find("%1"), 2, "an unnamed file");
        EXPECT_EQ(CFileException(c.cause, 0, "C:\\addons\\tank.p3d").GetErrorMessage(), named.c_str());
        EXPECT_EQ(CFileException(c.cause).GetErrorMessage(), unnamed.c_str());
    }
}

// What the POSIX file layer reports for each failure that can be provoked here.
TEST(PosixFile, OpenFailuresGiveTheirCauseAndThePath)
{
    test::TempDir dir;
    const std::string regular = dir.Write("model.p3d", "MLOD");
    struct Case {
        std::string path;
        std::uint32_t mode;
        int cause;
    };
    const std::uint32_t read = CFile::modeRead | CFile::shareDenyWrite;
    const std::uint32_t create = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
    // A path through a regular file and a name of 300 bytes give badPath; the directory itself, a
    // pipe and a device give accessDenied.
    std::vector<Case> cases = {
        {dir.Path("missing.p3d"), read, CFileException::fileNotFound},
        {regular + "/inside.p3d", read, CFileException::badPath},
        {regular + "/inside.p3d", create, CFileException::badPath},
        {dir.Path(std::string(300, 'x')), read, CFileException::badPath},
        {dir.Path(""), read, CFileException::accessDenied},
        {dir.Path(""), create, CFileException::accessDenied},
        // Refused at once: an open that waited for the pipe's writer would never end.
        {dir.Path("pipe.p3d"), read, CFileException::accessDenied},
        {"/dev/zero", read, CFileException::accessDenied},
    };
    // The pipe is created before the loop opens it; an open that waited for a writer would hang
    // the test.
    ASSERT_EQ(mkfifo(dir.Path("pipe.p3d").c_str(), 0600), 0);
    // Root may write almost anywhere, but not into this read-only sysfs file.
    const char* readOnlyForRoot = "/sys/devices/system/cpu/online";
    // Added only where the file exists and the current user cannot write it, so a run on another
    // system skips this case.
    if (access(readOnlyForRoot, F_OK) == 0 && access(readOnlyForRoot, W_OK) != 0)
        cases.push_back({readOnlyForRoot, create, CFileException::accessDenied});

    for (const Case& c : cases) {
        for (const bool wide : {false, true}) {
            CFile file;
            CFileException error;
            // Both overloads must give the same cause and path, and leave the file closed.
            const bool opened = wide ? file.Open(std::filesystem::path(c.path), c.mode, &error)
                                     : file.Open(c.path.c_str(), c.mode, &error);
            EXPECT_FALSE(opened) << c.path;
            EXPECT_EQ(error.m_cause, c.cause) << c.path;
            EXPECT_EQ(error.m_strFileName, c.path.c_str());
            EXPECT_FALSE(file.IsOpen());
        }
    }
}

TEST(PosixFile, WriteBeyondTheFileSizeLimitIsDiskFull)
{
    test::TempDir dir;
    const std::string path = dir.Path("limited.p3d");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
    const std::string bytes(8192, 'x');

    // The 8192-byte write is larger than the 1000 given to the helper, which returns the exception
    // the write threw.
    const CFileException error =
        test::FileErrorUnderSizeLimit(1000, [&] { file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())); });
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    EXPECT_EQ(error.m_strFileName, path.c_str());
}

TEST(PosixFile, SeekReadAndWriteRoundTrip)
{
    test::TempDir dir;
    const std::string path = dir.Path("round.p3d");
    {
        CFile out;
        ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
        out.Write("0123456789", 10);
        out.Close();
    }
    CFile in;
    ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(in.GetFilePath(), path.c_str());
    // Seek returns the new position: the end is 10, 4 back is 6, and 2 from the start is 2.
    EXPECT_EQ(in.Seek(0, CFile::end), 10u);
    EXPECT_EQ(in.Seek(-4, CFile::current), 6u);
    EXPECT_EQ(in.Seek(2, CFile::begin), 2u);
    char buffer[16] = {};
    // Sixteen bytes are asked for but only 8 remain; the zeroed buffer lets EXPECT_STREQ end at
    // them.
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "23456789");
    // Moving 100 back from 10 would go before the start, so Seek throws.
    EXPECT_THROW(in.Seek(-100, CFile::current), CFileException);
}

TEST(MemFile, ReadsCopyWhatIsLeftAndKeepTheRestOfTheRecord)
{
    char buffer[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    CMemFile view(buffer, sizeof buffer);
    char record[6];
    std::memset(record, '.', sizeof record);
    // Starting at 7, only 3 bytes remain, so the read copies them and leaves the other 3 dots of
    // the record as they were.
    EXPECT_EQ(view.Seek(7, CFile::current), 7u);
    EXPECT_EQ(view.Read(record, sizeof record), 3u);
    EXPECT_EQ(std::string(record, 6), "hij...");
    EXPECT_EQ(view.GetPosition(), 10u);
    EXPECT_EQ(view.Read(record, sizeof record), 0u);
    // A seek past the end is taken, and later reads there give 0 bytes without moving.
    EXPECT_EQ(view.Seek(100, CFile::current), 110u);  // beyond the end is accepted
    EXPECT_EQ(view.Read(record, sizeof record), 0u);
    EXPECT_EQ(view.GetPosition(), 110u);
}

TEST(MemFile, SeeksOutsideZeroTo2GiBAreBadSeekWithoutMoving)
{
    char buffer[10] = {};
    // 0x7FFFFFFF is the greatest position accepted; from position 5, -5 reaches 0 and limit - 5
    // reaches the limit, while one step further either way is refused.
    const std::int64_t limit = 0x7FFFFFFF;
    const struct {
        std::int64_t offset;
        bool valid;
    } cases[] = {
        {-5, true}, {-6, false}, {limit - 5, true}, {limit - 4, false},
        {INT64_MIN, false}, {INT64_MAX, false},
    };
    for (const auto& c : cases) {
        CMemFile view(buffer, sizeof buffer);
        view.Seek(5, CFile::begin);
        if (c.valid) {
            EXPECT_EQ(view.Seek(c.offset, CFile::current), static_cast<std::uint64_t>(5 + c.offset));
            continue;
        }
        try {
            view.Seek(c.offset, CFile::current);
            ADD_FAILURE() << "offset " << c.offset << " was accepted";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::badSeek);
            EXPECT_TRUE(e.m_strFileName.IsEmpty());
        }
        // A refused seek throws badSeek with no file name and leaves the position at 5.
        EXPECT_EQ(view.GetPosition(), 5u);
    }
}

}  // namespace
