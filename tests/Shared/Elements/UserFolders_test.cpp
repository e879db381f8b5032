/*
 * Tests how PrepareUserFolders creates the user's folders under XDG_DATA_HOME and brings the
 * player's files over from an old resources folder. The tests share the Folders fixture, which
 * points the environment at a temporary directory before the functions under test resolve their
 * paths. They seed files on the old side, the new side or both, run the preparation, and then
 * compare the disk, the log and the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "Shared/Elements/UserFolders.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using korvane_test::LogCapture;
using korvane_test::readFile;
using korvane_test::ScopedEnv;
using korvane_test::TempDir;
using korvane_test::writeFile;
using namespace Windows;

namespace {

// An old resources folder and an empty home for the data folder.
struct Folders {
    TempDir old;
    TempDir data;
    // Members are initialised in declaration order and this one reads data.path(), so it must stay
    // below data.
    ScopedEnv env{"XDG_DATA_HOME", data.path().c_str()};
    // Builds the expected path on the new side, so now("replays") is the korvane/replays folder
    // inside data. The name may be empty, which gives the korvane folder itself.
    std::string now(const std::string& name) const { return data.file("korvane/" + name); }
};

} // namespace

TEST(UserFolders, FoldersAreInsideTheDataFolder)
{
    Folders f;
    EXPECT_EQ(SavedGamesFolder(), f.now("savegame"));
    EXPECT_EQ(ReplaysFolder(), f.now("replays"));
    EXPECT_EQ(ProfilesFolder(), f.now("save"));
    EXPECT_EQ(UserFilePath("replays/a.rep"), f.now("replays/a.rep"));
    EXPECT_EQ(CampaignProgressPath("w.st"), f.now("campaign/w.st"));
    // Receives the reason for a failure. It is streamed into the assertion so that a failed run
    // shows it.
    std::string why;
    ASSERT_TRUE(PrepareUserFolders(f.old.path(), &why)) << why;
    for (const char* made : {"savegame", "replays", "save", "campaign"})
        EXPECT_TRUE(fs::is_directory(f.now(made))) << made;
    // The profiles' passwords: the new folder is the user's alone.
    EXPECT_EQ(fs::status(f.now("")).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(UserFolders, OldFilesMoveAndFilesAlreadyThereAreKept)
{
    Folders f;
    fs::create_directories(f.old.file("savegame/AIvsAI_0"));
    fs::create_directories(f.old.file("replays"));
    fs::create_directories(f.old.file("save/ann/net"));
    // The new side already has save/ann, so the old save/ann cannot simply be renamed into place.
    // Its contents have to be merged entry by entry.
    fs::create_directories(f.now("save/ann"));
    fs::create_directories(f.now("savegame"));
    writeFile(f.old.file("savegame/mine.svg"), "old save");
    writeFile(f.old.file("savegame/AIvsAI_0/0r.svg"), "series");
    writeFile(f.old.file("savegame/autosave.svg"), "old autosave");
    writeFile(f.now("savegame/autosave.svg"), "new autosave");
    writeFile(f.old.file("replays/game.rep"), "replay");
    writeFile(f.old.file("save/ann/profile.bin"), "old profile");
    writeFile(f.old.file("save/ann/net/gml.bin"), "cache");
    writeFile(f.now("save/ann/profile.bin"), "new profile");
    fs::create_directories(f.old.file("scenarios/campaign"));
    fs::create_directories(f.now("campaign"));
    // Campaign progress changes its relative place: scenarios/campaign/war.st on the old side
    // becomes campaign/war.st on the new one.
    writeFile(f.old.file("scenarios/campaign/war.st"), "old progress");
    writeFile(f.old.file("scenarios/campaign/peace.st"), "old peace");
    writeFile(f.now("campaign/peace.st"), "new peace");
    writeFile(f.old.file("aires.txt"), "series lines");
    writeFile(f.old.file("complete.bin"), "old scores");
    writeFile(f.now("complete.bin"), "new scores");
    // Not the player's: left alone.
    writeFile(f.old.file("maps.txt"), "data");
    writeFile(f.old.file("scenarios/campaign/war.msn"), "mission");

    // Capturing begins after the files are seeded, and the log must stay alive until the moved and
    // kept lines are checked below.
    LogCapture log;
    std::string why;
    ASSERT_TRUE(PrepareUserFolders(f.old.path(), &why)) << why;

    // These names had no counterpart on the new side. The gml.bin row shows that a clash on
    // profile.bin does not stop its neighbours in the same profile folder from moving.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"savegame/mine.svg", "old save"},
             {"savegame/AIvsAI_0/0r.svg", "series"},
             {"replays/game.rep", "replay"},
             {"save/ann/net/gml.bin", "cache"},
             {"campaign/war.st", "old progress"},
             {"aires.txt", "series lines"}})
        EXPECT_EQ(readFile(f.now(name)), text) << name;
    EXPECT_FALSE(fs::exists(f.old.file("scenarios/campaign/war.st")));
    EXPECT_FALSE(fs::exists(f.old.file("aires.txt")));
    EXPECT_FALSE(fs::exists(f.old.file("savegame/mine.svg")));
    // The new side had no replays folder, so nothing stays behind and the old folder itself must
    // be gone. The old savegame folder remains because its autosave.svg was kept.
    EXPECT_FALSE(fs::exists(f.old.file("replays")));
    // A name in both places: the new one kept, the old one left, never lost.
    EXPECT_EQ(readFile(f.now("savegame/autosave.svg")), "new autosave");
    EXPECT_EQ(readFile(f.old.file("savegame/autosave.svg")), "old autosave");
    EXPECT_EQ(readFile(f.now("save/ann/profile.bin")), "new profile");
    EXPECT_EQ(readFile(f.old.file("save/ann/profile.bin")), "old profile");
    EXPECT_EQ(readFile(f.now("campaign/peace.st")), "new peace");
    EXPECT_EQ(readFile(f.old.file("scenarios/campaign/peace.st")), "old peace");
    EXPECT_EQ(readFile(f.now("complete.bin")), "new scores");
    EXPECT_EQ(readFile(f.old.file("complete.bin")), "old scores");
    EXPECT_EQ(readFile(f.old.file("maps.txt")), "data");
    EXPECT_EQ(readFile(f.old.file("scenarios/campaign/war.msn")), "mission");
    // The mission file shares a folder with the .st files, so this proves that the move picks out
    // files there and does not take the whole folder.
    EXPECT_FALSE(fs::exists(f.now("campaign/war.msn")));

    EXPECT_TRUE(log.contains("moved " + f.old.file("savegame/mine.svg")));
    EXPECT_TRUE(log.contains("kept " + f.old.file("savegame/autosave.svg")));
    EXPECT_TRUE(log.contains("moved " + f.old.file("aires.txt")));
    EXPECT_TRUE(log.contains("kept " + f.old.file("complete.bin")));

    // A second start finds nothing more to move and changes nothing.
    LogCapture again;
    // The clashing files are still in both places on this run, so it also shows that a kept file
    // is not moved later.
    ASSERT_TRUE(PrepareUserFolders(f.old.path(), &why)) << why;
    EXPECT_FALSE(again.contains("moved"));
    EXPECT_EQ(readFile(f.now("savegame/autosave.svg")), "new autosave");
}

TEST(UserFolders, AFolderThatCannotBeMadeIsAClearError)
{
    Folders f;
    // A file where the data folder should be.
    writeFile(f.data.file("korvane"), "in the way");
    std::string why;
    EXPECT_FALSE(PrepareUserFolders(f.old.path(), &why));
    // The message must name the folder that could not be made. A regular file called korvane
    // blocks every folder below it, and savegame is the one reported.
    EXPECT_NE(why.find(f.now("savegame")), std::string::npos) << why;
}
