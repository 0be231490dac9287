// Only a regular disk file is a data file: devices (also by their Windows names with an
// extension), FIFOs and folders open as nothing in every mode, without waiting on them, and
// the equations file's operations treat them as files that cannot be opened.
#include "document_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

class NotAFileTest : public DocumentTest {
protected:
    std::string fifo, folder;
    void SetUp() override
    {
        DocumentTest::SetUp();
        folder = eqnPath + ".folder";
        RemoveFolder(folder);
#ifdef _WIN32
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
#else
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        fifo = eqnPath + ".fifo";
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
#endif
    }
    void TearDown() override
    {
        RemoveFolder(folder);
        if (!fifo.empty())
            remove(fifo.c_str());
        DocumentTest::TearDown();
    }
    static void RemoveFolder(const std::string &path)
    {
#ifdef _WIN32
        RemoveDirectoryA(path.c_str());
#else
        rmdir(path.c_str());
#endif
    }

    // What is not a regular file here, and what kind each is.
    std::vector<std::pair<std::string, int>> NotFiles() const
    {
#ifdef _WIN32
        return {{"NUL", PATH_DEVICE}, {"nul", PATH_DEVICE}, {"nul.eqn", PATH_DEVICE},
                {"AUX", PATH_DEVICE}, {"aux.ref", PATH_DEVICE}, {folder, PATH_FOLDER}};
#else
        return {{"/dev/null", PATH_DEVICE}, {"/dev/zero", PATH_DEVICE}, {fifo, PATH_DEVICE},
                {folder, PATH_FOLDER}};
#endif
    }
};

TEST_F(NotAFileTest, OpensInNoMode)
{
    for (const auto &[path, kind] : NotFiles()) {
        SCOPED_TRACE(path);
        for (int mode : {OPEN_FOR_READING, OPEN_FOR_WRITING, OPEN_OR_CREATE, CREATE_EMPTY}) {
            DataFile file;
            EXPECT_EQ(OpenDataFile(&file, path.c_str(), mode), 0) << "mode " << mode;
        }
        EXPECT_EQ(KindOfPath(path.c_str()), kind);
    }
    WriteFile(eqnPath, EquationFileBytes({}));
    EXPECT_EQ(KindOfPath(eqnPath.c_str()), PATH_REGULAR);
    EXPECT_EQ(KindOfPath((eqnPath + ".missing").c_str()), PATH_MISSING);
}

TEST_F(NotAFileTest, IsListedAsAFileThatDoesNotOpen)
{
    for (const auto &[path, kind] : NotFiles()) {
        SCOPED_TRACE(path);
        strcpy(shellState.filePath, path.c_str());
        shellState.reopenLast = 1;
        shellState.fileOpen = 1;
        LoadEquationFile();
        EXPECT_EQ(shellState.fileOpen, 0);
        EXPECT_TRUE(host.equationEntries.empty());
        // Nothing is stored anywhere, and the failure is reported.
        EXPECT_EQ(AddEquationRecord(), FILE_UNAVAILABLE);
        EXPECT_FALSE(CreateEquationFile(path.c_str()));
        EXPECT_EQ(shellState.fileOpen, 0);
        EXPECT_EQ(StoreCurrentIndex(0), FILE_NOT_OPENED);
    }
}

}  // namespace
