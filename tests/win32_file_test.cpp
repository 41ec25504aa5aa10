// The Windows file layer's failures, each provoked for real: the system's
// error and the cause it becomes.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "framework/platform/file.h"
#include "test_support.h"

namespace {

// Reading lets others read but not write; creating opens for writing and shares nothing.
const std::uint32_t kRead = CFile::modeRead | CFile::shareDenyWrite;
const std::uint32_t kCreate = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;

// One open that must fail: the path, the flags, the Windows error expected in m_lOsError and the
// cause it must map to.
struct OpenFailure {
    const char* what;
    std::string name;  // below the test's folder
    std::uint32_t flags;
    long osError;
    int cause;
};

class Win32File : public ::testing::Test {
protected:
    // Each test gets a fresh folder holding a small model file and a subfolder whose name looks
    // like a model file.
    void SetUp() override
    {
        m_model = m_dir.Write("model.p3d", "MLOD");
        // Opening this folder for reading is the case that fails with access denied.
        std::filesystem::create_directory(m_dir.Path("folder.p3d"));
    }

    test::TempDir m_dir;
    std::string m_model;
};

TEST_F(Win32File, OpenFailuresGiveTheSystemsErrorAndItsCause)
{
    // Each path is built under the temporary folder, so every failure comes from the real file
    // system.
    const OpenFailure failures[] = {
        {"missing file", "missing.p3d", kRead, ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {"missing folder", "missing\\model.p3d", kRead, ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {"file taken for a folder", "model.p3d\\inside.p3d", kCreate, ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {"character no name may hold", "a<b.p3d", kCreate, ERROR_INVALID_NAME, CFileException::badPath},
        {"folder", "folder.p3d", kRead, ERROR_ACCESS_DENIED, CFileException::accessDenied},
    };
    for (const OpenFailure& failure : failures) {
        const std::string path = m_dir.Path(failure.name);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(path.c_str(), failure.flags, &error)) << failure.what;
        EXPECT_EQ(error.m_lOsError, failure.osError) << failure.what;
        EXPECT_EQ(error.m_cause, failure.cause) << failure.what;
        // Every failure also records the full path it was given.
        EXPECT_EQ(error.m_strFileName, path.c_str()) << failure.what;
    }
}

TEST_F(Win32File, FileHeldByAnotherIsASharingViolation)
{
    CFile holder;
    // Held exclusively, so the second open for reading fails while holder is still open.
    ASSERT_TRUE(holder.Open(m_model.c_str(), CFile::modeWrite | CFile::shareExclusive));
    CFile other;
    CFileException error;
    EXPECT_FALSE(other.Open(m_model.c_str(), kRead, &error));
    EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_strFileName, m_model.c_str());
}

}  // namespace
