// The game folder: where a relative folder lies, and what taking it for one process says when it
// cannot be had.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/files.h"

#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using Lock = engine::Application::FolderLock;

class GameFolderTest : public testing_support::EngineTest {
  protected:
    void TearDown() override {
        Application::UnlockGameFolder();
        EngineTest::TearDown();
    }
    Lock TakeFolder(const fs::path& folder) {
        Application::SetPersistentDataPath(folder);
        error.clear();
        return Application::LockGameFolder(&error);
    }
    std::string error;
};

TEST_F(GameFolderTest, ARelativeFolderIsMadeAbsoluteOnce) {
    const fs::path relative = fs::relative(dataDir() / "w" / "first", fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    Application::SetPersistentDataPath(relative);
    EXPECT_EQ(Application::persistentDataPath(), (dataDir() / "w" / "first").lexically_normal());
    // A file path built from the folder is used as it stands, not joined to the folder again.
    EXPECT_EQ(engine::files::Resolve(Application::persistentDataPath() / "Config"),
              Application::persistentDataPath() / "Config");
}

TEST_F(GameFolderTest, AFolderInUseElsewhereIsTheOnlyOneAlreadyRunning) {
    ASSERT_EQ(TakeFolder(dataDir() / "game"), Lock::Taken) << error;
    EXPECT_TRUE(fs::exists(dataDir() / "game" / "instance.lock"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir() / "game"), fs::directory_iterator{}), 1)
        << "the write test leaves nothing behind";
    Application::UnlockGameFolder();

    // Another process's lock: an open file description of its own.
    const int other = ::open((dataDir() / "game" / "instance.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(TakeFolder(dataDir() / "game"), Lock::HeldByAnotherProcess);
    EXPECT_NE(error.find("another instance"), std::string::npos) << error;
    ::close(other);
    EXPECT_EQ(TakeFolder(dataDir() / "game"), Lock::Taken) << error;
}

TEST_F(GameFolderTest, AnUnusableFolderSaysWhatIsWrong) {
    std::ofstream(dataDir() / "a-file") << "x";
    struct Case {
        fs::path folder;
        const char* says;
    };
    const Case cases[] = {
        {dataDir() / "a-file", "a file is in the way"},
        {dataDir() / "a-file" / "below", "a file is in the way"},
        {dataDir() / std::string(300, 'n'), "the path is too long"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TakeFolder(c.folder), Lock::Unusable) << c.folder;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("cannot be used"), std::string::npos) << error;
    }
}

TEST_F(GameFolderTest, AFolderWithoutWritePermissionIsUnusable) {
    if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
    const fs::path folder = dataDir() / "locked";
    ASSERT_EQ(TakeFolder(folder), Lock::Taken) << error;
    Application::UnlockGameFolder();
    // The lock file from before can still be opened; the folder itself takes no new file.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(TakeFolder(folder), Lock::Unusable);
    EXPECT_NE(error.find("no permission to write there"), std::string::npos) << error;
    fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace
