/*
 * Exercises file access by relative name inside a data folder that the base fixture supplies, then
 * the checks that keep a name within its folder. A write goes to a temporary file that then takes
 * the target's place, and a hook can stop it in between to imitate an interruption. File
 * operations report failure as false or an empty optional, with a text in the error argument where
 * one is passed, while ChildPath throws.
 */
#include "engine/io/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/core/atomic_file.h"
#include "support/engine_fixture.h"

namespace {

namespace files = engine::files;

class FilesTest : public testing_support::EngineTest {
  protected:
    // The hook is set through a free function and would stay in force for later tests, so it is
    // cleared before the base fixture cleans up.
    void TearDown() override {
        engine::SetAtomicWriteHookForTests(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(FilesTest, TextAndBytesRoundTripInThePersistentFolder) {
    // The folders are not there beforehand; the write creates the whole chain.
    ASSERT_TRUE(files::WriteText("Cache/ConfigVersions/cache.json", "{\"a\":1}"));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "Cache/ConfigVersions/cache.json"));
    EXPECT_EQ(files::ReadText("Cache/ConfigVersions/cache.json").value(), "{\"a\":1}");

    // The zero byte, the line feed and 0xff would expose any step that treats the data as text.
    std::vector<std::uint8_t> bytes{0x1f, 0x8b, 0x00, 0xff, 0x0a};
    ASSERT_TRUE(files::WriteBytes("game.dat", bytes));
    EXPECT_EQ(files::ReadBytes("game.dat").value(), bytes);
    EXPECT_TRUE(files::FileExists("game.dat"));
    EXPECT_TRUE(files::FolderExists("Cache"));
    EXPECT_FALSE(files::FileExists("Cache"));
}

TEST_F(FilesTest, ReadTextDropsByteOrderMark) {
    std::ofstream(dataDir() / "bom.txt", std::ios::binary) << "\xEF\xBB\xBFhello";
    EXPECT_EQ(files::ReadText("bom.txt").value(), "hello");
    // The raw read keeps the mark: its 3 bytes plus the 5 of hello make 8.
    EXPECT_EQ(files::ReadBytes("bom.txt").value().size(), 8u);
}

TEST_F(FilesTest, MissingFilesAreErrorsNotCrashes) {
    std::string error;
    EXPECT_FALSE(files::ReadText("nope.txt", &error));
    EXPECT_NE(error.find("nope.txt"), std::string::npos);
    EXPECT_FALSE(files::ReadBytes("Cache", &error));  // a folder is not a file
    EXPECT_FALSE(files::LastWriteTime("nope.txt", &error));
    EXPECT_FALSE(files::ListEntries("nofolder", &error));
    // ListFiles turns a folder that is not there into an empty list, where ListEntries reports an
    // error.
    EXPECT_TRUE(files::ListFiles("nofolder").empty());
    EXPECT_TRUE(files::Delete("nope.txt"));  // already gone counts as deleted
}

TEST_F(FilesTest, InterruptedReplaceLeavesTheOldFile) {
    ASSERT_TRUE(files::WriteText("playerdata.dat", "old"));
    // Returning false makes the write fail before the target is replaced, so the old text must
    // stay whole.
    engine::SetAtomicWriteHookForTests([](const std::filesystem::path&) { return false; });
    std::string error;
    EXPECT_FALSE(files::WriteText("playerdata.dat", "new and longer", &error));
    EXPECT_FALSE(error.empty());
    engine::SetAtomicWriteHookForTests(nullptr);
    EXPECT_EQ(files::ReadText("playerdata.dat").value(), "old");
    // The left-over temporary file is not listed as an entry of the folder.
    auto entries = files::ListEntries(".").value();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "playerdata.dat");
    ASSERT_TRUE(files::WriteText("playerdata.dat", "new"));
    EXPECT_EQ(files::ReadText("playerdata.dat").value(), "new");
}

TEST_F(FilesTest, ANewFileNeverReplacesOneThatIsThere) {
    ASSERT_TRUE(files::WriteText("game.corrupt.dat", "first copy"));
    std::string error;
    // This flag tells a taken name from other failures, so a caller can go on to another name.
    // Success sets it back to false.
    bool exists = false;
    EXPECT_FALSE(files::WriteNewText("game.corrupt.dat", "second copy", &error, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(files::ReadText("game.corrupt.dat").value(), "first copy");
    EXPECT_TRUE(files::WriteNewText("game.corrupt.2.dat", "second copy", &error, &exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(files::ReadText("game.corrupt.2.dat").value(), "second copy");
    EXPECT_EQ(files::ListEntries(".").value().size(), 2u) << "no temporary file stays behind";
}

TEST_F(FilesTest, StaleTemporaryFilesOfEndedProcessesAreRemovedOnly) {
    ASSERT_TRUE(files::CreateFolder("Config"));
    // A temporary name is a dot, the target's name, .tmp-, the process id and one more number.
    // Files with this process's own id are kept, since a write of its own could still be using
    // them.
    const std::string own = ".game.dat.tmp-" + std::to_string(::getpid()) + "-3";
    const std::vector<std::string> stale{".game.dat.tmp-999999-0", "Config/.needtime.tmp-12-7"};
    // Besides ordinary files, these are near misses of the pattern: no numbers, a letter in place
    // of the id, or no leading dot.
    const std::vector<std::string> kept{
        own, "game.dat", ".game.dat.tmp-", ".game.dat.tmp-x-1", "notes.tmp-1-2", "Config/needtime"};
    for (const auto& name : stale) std::ofstream(dataDir() / name) << "x";
    for (const auto& name : kept) std::ofstream(dataDir() / name) << "x";
    EXPECT_EQ(files::RemoveStaleTemporaryFiles(dataDir()), 2);
    for (const auto& name : stale) EXPECT_FALSE(files::Exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(files::Exists(name)) << name;
}

TEST_F(FilesTest, WriteIntoUnwritableFolderFailsCleanly) {
    ASSERT_TRUE(files::WriteText("blocker", "x"));
    std::string error;
    EXPECT_FALSE(files::WriteText("blocker/inner.txt", "y", &error));  // a file stands where a folder should be
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(files::CreateFolder("blocker", &error));
}

TEST_F(FilesTest, ListDeleteAndWriteTime) {
    ASSERT_TRUE(files::CreateFolder("Config/sub"));
    ASSERT_TRUE(files::WriteText("Config/b", "2"));
    ASSERT_TRUE(files::WriteText("Config/a", "1"));
    // Entries come in name order, not in the order of creation, and include folders, while
    // ListFiles leaves folders out.
    auto entries = files::ListEntries("Config").value();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].isFolder);
    EXPECT_EQ(files::ListFiles("Config").size(), 2u);

    auto t = files::LastWriteTime("Config/a");
    ASSERT_TRUE(t);
    // The absolute value below also allows a file time slightly ahead of the system clock.
    auto age = std::chrono::system_clock::now() - *t;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));
    auto utc = files::LastWriteTimeUtc("Config/a");
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->Kind(), engine::DateTimeKind::Utc);
    EXPECT_LT(std::abs((engine::DateTime::UtcNow() - *utc).TotalMinutes()), 5.0);

    EXPECT_TRUE(files::Delete("Config/a"));
    EXPECT_FALSE(files::Exists("Config/a"));
    EXPECT_FALSE(files::Delete("Config/sub"));  // folders need DeleteFolder
    // The folder still holds b and sub at this point, so its contents go with it.
    EXPECT_TRUE(files::DeleteFolder("Config"));
    EXPECT_FALSE(files::Exists("Config"));
}

TEST(FileNames, OutsideNamesThatLeaveTheirFolderAreRefused) {
    struct Case {
        std::string name;
        bool ok;
    };
    // A name must be a single path component. Dots are refused only as the exact names . and ..,
    // so ..hidden passes. The explicit length 3 keeps the zero byte in the string, which would
    // otherwise end after the a.
    const Case cases[] = {
        {"needtime", true},
        {"Need Time.json", true},
        {"..hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../prefs.json", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc/passwd", false},
        {std::string("a\0b", 3), false},
        {"C:evil", false},
        {"line\nbreak", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(files::CheckName(c.name, &error), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_NE(error.find("refused name"), std::string::npos) << error;
            EXPECT_THROW(files::ChildPath("/tmp/x", c.name), files::PathError) << c.name;
        } else {
            EXPECT_EQ(files::ChildPath("/tmp/x", c.name), std::filesystem::path("/tmp/x") / c.name);
        }
    }
}

TEST(FileNames, RelativePaths) {
    EXPECT_TRUE(files::CheckRelativePath("Configs/NeedTime"));
    EXPECT_TRUE(files::CheckRelativePath("LanguageData/translationData"));
    // Slashes may join components here, but no component may be empty or a dot name; Configs/
    // fails for the empty one at its end.
    for (const char* bad : {"", "/abs", "Configs/../../x", "Configs//x", "Configs/", "..", "a/./b"})
        EXPECT_FALSE(files::CheckRelativePath(bad)) << bad;
}

}  // namespace
