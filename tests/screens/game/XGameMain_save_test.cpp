// Saved games on the game screen: the round trip in every phase and game
// kind, the computer player after a load, and files that must be refused
// with the game on screen left as it was.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>

#include "game/ai/XAI.h"
#include "game/ai2/XAI2.h"
#include "engine/core/framework/enEngine.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XCommands_setup.h"
#include "include/xpacket.h"
#include "screens/game/XSavedGame.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "support/CacheTestEnv.h"
#include "support/LogCapture.h"
#include "support/ScreenGameTest.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

class SavedGame : public ScreenGameTest {
protected:
    // Saves, loads and saves again: the file and the model come back the
    // same, and the load left no unit pointer of the old model behind.
    void RoundTrip(const char* what)
    {
        SCOPED_TRACE(what);
        const Model model = Snapshot(side());
        const std::string history = HistoryBytes();
        const GAME_PHASE phase = side().game_phase;
        const int disclosed = side().disclosed_this_turn;
        char first[] = "savegame/first.svg";
        char second[] = "savegame/second.svg";
        ASSERT_EQ(screen.SaveGame(first), 1);
        screen.nSelectedUnit = 4097;
        screen.pPassangersUnit = *side().all_units->begin();
        ASSERT_EQ(screen.LoadGame(first), 1);
        EXPECT_EQ(screen.nSelectedUnit, 0u);
        EXPECT_TRUE(Snapshot(side()) == model);
        EXPECT_TRUE(HistoryBytes() == history);
        EXPECT_EQ(side().game_phase, phase);
        EXPECT_EQ(side().disclosed_this_turn, disclosed);
        EXPECT_EQ(screen.pPassangersUnit, nullptr);
        ASSERT_EQ(screen.SaveGame(second), 1);
        EXPECT_TRUE(readFile(second) == readFile(first));
        // A load rewrites "objectives.tmp" with the game just loaded.
        EXPECT_TRUE(readFile("objectives.tmp") == readFile(first));
    }

    // One turn in progress saved and loaded in each of its phases.
    void RoundTripEachPhase()
    {
        side().game_phase = GPH_GUERILLA;
        screen.SaveBeginOfTurnState();
        RoundTrip("guerilla");
        EndPhase(GPH_COMBAT);
        RoundTrip("combat");
        ASSERT_NE(MoveOne(), 0u);
        RoundTrip("combat after a move");
        EndPhase(GPH_DEPLOYMENT);
        RoundTrip("deployment");
        EndPhase(GPH_DISCLOSE);
        RoundTrip("disclosure");
        EndPhase(GPH_END_TURN);
        RoundTrip("end of turn");
    }
};

} // namespace

TEST_F(SavedGame, AgainstEachComputerPlayerEveryPhaseRoundTrips)
{
    struct Case {
        RACE race;
        int newAi;
    };
    for (const Case c : {Case{HUMANS, 0}, Case{ALIENS, 0}, Case{HUMANS, 1}, Case{ALIENS, 1}}) {
        SCOPED_TRACE(testing::Message() << "race " << c.race << " second player " << c.newAi);
        enVuzazuProfile::WriteInt("misc", "UseNewAi", c.newAi);
        enVuzazuProfile::WriteInt("misc", "UseNewAi2", c.newAi);
        screen.FreeGameModel();
        StartAgainstComputer(c.race);
        PlayTurn();
        PlayTurn();
        RoundTripEachPhase();
        EXPECT_EQ(dynamic_cast<XAI2*>(screen.pAI) != nullptr, c.newAi == 1);
        EXPECT_EQ(dynamic_cast<XAI*>(screen.pAI) != nullptr, c.newAi == 0);
    }
}

// The second computer player keeps all it needs in its saved state; the
// first one does not yet (its groups are rebuilt differently after a load).
// What is saved is the game on screen: a command taken back stays taken
// back through a save and a load, and through the briefing's save and
// reloads ("objectives2.tmp" written, "objectives.tmp" and it loaded).
TEST_F(SavedGame, UndoneCommandsStayUndoneThroughASaveAndTheBriefing)
{
    StartAgainstComputer(HUMANS);
    PlayTurn();
    PlayTurn();
    side().game_phase = GPH_GUERILLA;
    screen.SaveBeginOfTurnState();
    EndPhase(GPH_COMBAT);
    const Model onScreen = Snapshot(side());
    const std::string history = HistoryBytes();
    auto moveAndUndo = [&] {
        ASSERT_NE(MoveOne(), 0u);
        ASSERT_FALSE(Snapshot(side()) == onScreen);
        screen.Undo();
        ASSERT_TRUE(Snapshot(side()) == onScreen);
        ASSERT_TRUE(side().turn_history->CanRedo());    // the move waits after the cursor
    };
    moveAndUndo();
    char path[] = "savegame/undone.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    ASSERT_EQ(screen.LoadGame(path), 1);
    EXPECT_TRUE(Snapshot(side()) == onScreen);
    EXPECT_TRUE(HistoryBytes() == history);
    EXPECT_FALSE(side().turn_history->CanRedo());

    moveAndUndo();
    char objectives2[] = "objectives2.tmp";
    char objectives[] = "objectives.tmp";
    ASSERT_EQ(screen.SaveGame(objectives2), 1);
    ASSERT_EQ(screen.LoadGame(objectives), 1);
    ASSERT_EQ(screen.LoadGame(objectives2), 1);
    EXPECT_TRUE(Snapshot(side()) == onScreen);
    EXPECT_TRUE(HistoryBytes() == history);
}

TEST_F(SavedGame, AfterALoadTheComputerPlaysOnAsWithoutTheSave)
{
    enVuzazuProfile::WriteInt("misc", "UseNewAi", 1);
    StartAgainstComputer(HUMANS);
    ASSERT_NE(dynamic_cast<XAI2*>(screen.pAI), nullptr);
    for (int i = 0; i < 3; ++i)
        PlayTurn();
    char path[] = "savegame/mid.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    std::srand(7);
    for (int i = 0; i < 5; ++i)
        PlayTurn();
    const std::string without = HistoryBytes();
    const Model model = Snapshot(side());

    ASSERT_EQ(screen.LoadGame(path), 1);
    std::srand(7);
    for (int i = 0; i < 5; ++i)
        PlayTurn();
    EXPECT_TRUE(HistoryBytes() == without);
    EXPECT_TRUE(Snapshot(side()) == model);
}

TEST_F(SavedGame, HotSeatRoundTripsWithAndWithoutTheOtherSidesHistory)
{
    for (RACE race : {HUMANS, ALIENS}) {
        SCOPED_TRACE(race);
        screen.FreeGameModel();
        StartHotSeat(race);
        SAVED_GAME g;
        ASSERT_TRUE(screen.GetSavedGame(g));
        // Only the humans' first turn carries the other side's history.
        EXPECT_EQ(g.has_other_history, race == HUMANS && side().GetTurnNumber() == 0);
        RoundTrip(race == HUMANS ? "humans" : "aliens");
        EXPECT_STREQ(XGameMain::hotseat_name1, "Ann");
        EXPECT_STREQ(XGameMain::hotseat_name2, "Bob");
        EXPECT_EQ(screen.pHotSeatGameData, screen.pAI_GameData);
        EXPECT_EQ(screen.pAI, nullptr);
    }
}

TEST_F(SavedGame, ALoadedHotSeatGameOffersTheSavedSidesTypes)
{
    StartHotSeat(ALIENS);
    char path[] = "savegame/aliens.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    screen.FreeGameModel();
    StartHotSeat(HUMANS);
    screen.RenewPurchaseList();
    ASSERT_NE(screen.pPurchaseList, nullptr);
    ASSERT_EQ(screen.pPurchaseList->GetSelectedUnit()->race, HUMANS);

    ASSERT_EQ(screen.LoadGame(path), 1);
    ASSERT_EQ(side().player->race, ALIENS);
    const XSelectNewUnitCtrl* list = screen.pPurchaseList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), int(XSelectNewUnitCtrl::OrderFor(ALIENS).size()));
    for (const UNIT_SORT& row : XSelectNewUnitCtrl::OrderFor(HUMANS))
        EXPECT_EQ(list->GetItem(UNIT_TYPE(row.type)), nullptr) << row.type;
    for (const UNIT_SORT& row : XSelectNewUnitCtrl::OrderFor(ALIENS))
        EXPECT_NE(list->GetItem(UNIT_TYPE(row.type)), nullptr) << row.type;
    EXPECT_EQ(list->GetSelectedUnit()->race, ALIENS);
}

TEST_F(SavedGame, ACampaignStepCarriesAndRestoresItsProgressFile)
{
    StartAgainstComputer(HUMANS, GT_CAMPAIGN, "scenarios/campaign/twin_worlds_1.scn");
    std::snprintf(XGameMain::mission_name, 256, "%s", "twin_worlds.msn");
    const std::string progress = folder.data().file("campaign/twin_worlds.st");
    writeFile(progress, "step 1 won");
    PlayTurn();
    RoundTrip("campaign");
    char path[] = "savegame/campaign.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    writeFile(progress, "step 2 won");
    ASSERT_EQ(screen.LoadGame(path), 1);
    EXPECT_EQ(readFile(progress), "step 1 won");
    EXPECT_STREQ(XGameMain::mission_name, "twin_worlds.msn");
    XGameMain::mission_name[0] = 0;
}

TEST_F(SavedGame, AnOnlineGameFromTheCacheRoundTrips)
{
    const int id = 7;
    fs::create_directories("save/ann/net");
    XClientStorage::SetRoot("./save/ann/net/");
    ASSERT_EQ(XClientStorage::CreateGame(id), 1);
    GAME_RECORD record{};
    record.id = id;
    std::snprintf(record.player1, sizeof record.player1, "%s", "ann");
    std::snprintf(record.player2, sizeof record.player2, "%s", "bob");
    ASSERT_EQ(XClientStorage::StoreGR(id, &record), 1);
    // The countries as a new game of the script starts with them.
    StartAgainstComputer(HUMANS);
    XCountryList countries;
    XMemoryStream s;
    side().start_country_list->Store(&s);
    s.Seek(0, SM_BEGIN);
    ASSERT_TRUE(countries.Restore(&s));
    screen.FreeGameModel();
    std::string script = WESTERN_FRONT;
    screen.pGameData = new XGameData(0, script.data(), GT_ONLINE, id, PT_HUMAN, &countries, true, false);
    ASSERT_TRUE(side().IsValid());
    screen.SaveBeginOfTurnState();
    XClientStorage::SetRoot("");
    RoundTripEachPhase();
    EXPECT_EQ(screen.pAI, nullptr);
}

TEST_F(SavedGame, AFileThatCannotBeOpenedChangesNothingSilently)
{
    StartAgainstComputer(HUMANS);
    XGameData* before = screen.pGameData;
    LogCapture log;
    char path[] = "savegame/none.svg";
    EXPECT_EQ(screen.LoadGame(path), 0);
    EXPECT_EQ(screen.pGameData, before);
    EXPECT_FALSE(log.contains("Refused"));
}

TEST_F(SavedGame, RecordsOfTheWrongTypeOrTooLongAreRefusedWithTheGameIntact)
{
    StartAgainstComputer(HUMANS);
    PlayTurn();
    SAVED_GAME good;
    ASSERT_TRUE(screen.GetSavedGame(good));
    auto write = [](const SAVED_GAME& g, const char* path) {
        XPacket p;
        XSavedGame::Pack(g, p);
        ASSERT_TRUE(XSavedGame::WritePacket(path, p));
    };
    struct Case {
        const char* what;
        void (*spoil)(SAVED_GAME&);
    };
    const Case cases[] = {
        {"mission with a folder", [](SAVED_GAME& g) {
             g.game_type |= GT_CAMPAIGN;
             std::snprintf(g.mission, sizeof g.mission, "%s", "../../x.msn");
             g.campaign = {'x'};
         }},
        {"mission that is no mission file", [](SAVED_GAME& g) {
             g.game_type |= GT_CAMPAIGN;
             std::snprintf(g.mission, sizeof g.mission, "%s", "evil.txt");
             g.campaign = {'x'};
         }},
        {"mission outside campaigns with a folder", [](SAVED_GAME& g) {
             std::snprintf(g.mission, sizeof g.mission, "%s", "a/b");
         }},
        {"no script", [](SAVED_GAME& g) { g.script[0] = 0; }},
        // Each of these names a readable scenario, but not by one name in
        // the scenarios' folders.
        {"script outside the scenarios", [](SAVED_GAME& g) {
             std::snprintf(g.script, sizeof g.script, "%s", "savegame/copy.scn");
         }},
        {"script up a folder", [](SAVED_GAME& g) {
             std::snprintf(g.script, sizeof g.script, "%s", "scenarios/../savegame/copy.scn");
         }},
        {"script in a folder of its own", [](SAVED_GAME& g) {
             std::snprintf(g.script, sizeof g.script, "%s", "scenarios/campaign/a/x.scn");
         }},
        {"script by a full path", [](SAVED_GAME& g) {
             std::snprintf(g.script, sizeof g.script, "%s", "/etc/passwd");
         }},
        {"unknown command in the turn", [](SAVED_GAME& g) {
             const char record[12] = {99, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
             g.turn_history.insert(g.turn_history.begin(), record, record + sizeof record);
         }},
        {"unknown command in the finished turns", [](SAVED_GAME& g) {
             const char record[12] = {99, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
             g.game_history.insert(g.game_history.end(), record, record + sizeof record);
         }},
        {"scenario's record after the opening", [](SAVED_GAME& g) {
             // Money for country 1, as a scenario's opening gives it.
             const char record[24] = {static_cast<char>(148), 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0,
                                      1, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x27, 0, 0};
             g.game_history.insert(g.game_history.end(), record, record + sizeof record);
         }},
        {"missing script", [](SAVED_GAME& g) {
             std::snprintf(g.script, sizeof g.script, "%s", "scenarios/none.scn");
         }},
        {"unknown race", [](SAVED_GAME& g) { g.race = 5; }},
        {"replay type", [](SAVED_GAME& g) { g.game_type = GT_REPLAY; }},
        {"phase out of range", [](SAVED_GAME& g) { g.phase = 99; }},
        {"damaged countries", [](SAVED_GAME& g) { g.countries.resize(g.countries.size() / 2); }},
        {"damaged history", [](SAVED_GAME& g) { g.game_history.resize(g.game_history.size() - 3); }},
    };
    fs::copy_file(WESTERN_FRONT, "savegame/copy.scn");
    const Model model = Snapshot(side());
    XGameData* before = screen.pGameData;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SAVED_GAME bad = good;
        c.spoil(bad);
        write(bad, "savegame/bad.svg");
        LogCapture log;
        char path[] = "savegame/bad.svg";
        EXPECT_EQ(screen.LoadGame(path), 0);
        EXPECT_TRUE(log.contains("Refused the saved game"));
        EXPECT_EQ(screen.pGameData, before);
        EXPECT_TRUE(Snapshot(side()) == model);
    }
    EXPECT_FALSE(fs::exists("../../x.st"));
    EXPECT_FALSE(fs::exists("scenarios/campaign/evil.st"));
    EXPECT_FALSE(fs::exists(folder.data().file("campaign/evil.st")));

    // Too long for its buffer: a script path of 300 characters.
    XPacket p;
    XSavedGame::Pack(good, p);
    XMemoryStream s;
    p.PackToStream(&s);
    std::string bytes = streamBytes(s);
    const std::string script = good.script;
    const size_t at = bytes.find(script);
    ASSERT_NE(at, std::string::npos);
    std::string longer(300, 'a');
    bytes.replace(at - 4, 4, le(static_cast<int32_t>(longer.size() + 1)));
    bytes.replace(at, script.size() + 1, longer + '\0');
    writeFile("savegame/long.svg", bytes);
    char longPath[] = "savegame/long.svg";
    EXPECT_EQ(screen.LoadGame(longPath), 0);
    EXPECT_EQ(screen.pGameData, before);
}

// A damaged file either loads as the game that was saved or is refused
// with the game on screen left as it was.
TEST_F(SavedGame, TruncatedAndMutatedFilesLoadAsSavedOrAreRefused)
{
    StartAgainstComputer(HUMANS);
    PlayTurn();
    char path[] = "savegame/good.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    const std::string good = readFile(path);
    const Model model = Snapshot(side());
    const std::string history = HistoryBytes();
    XGameData* before = screen.pGameData;
    {
        // A file written before the check sum (its last record) loads.
        std::string older = good;
        older.erase(older.size() - 4 - 16, 16);
        older[0] = static_cast<char>(older[0] - 1);
        writeFile("savegame/older.svg", older);
        char olderPath[] = "savegame/older.svg";
        ASSERT_EQ(screen.LoadGame(olderPath), 1);
        ASSERT_TRUE(Snapshot(side()) == model);
        ASSERT_TRUE(HistoryBytes() == history);
        before = screen.pGameData;
    }
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    int loaded = 0;
    for (int i = 0; i < 60; ++i) {
        std::string bytes = good;
        if (i % 2 == 0) {
            bytes.resize(next() % bytes.size());
        } else {
            for (int k = 0; k < 4; ++k)
                bytes[next() % bytes.size()] = static_cast<char>(next());
        }
        writeFile("savegame/mutated.svg", bytes);
        char mutated[] = "savegame/mutated.svg";
        if (screen.LoadGame(mutated) == 1) {
            ++loaded;
            ASSERT_TRUE(Snapshot(side()) == model) << i;
            ASSERT_TRUE(HistoryBytes() == history) << i;
            before = screen.pGameData;
            continue;
        }
        ASSERT_EQ(screen.pGameData, before) << i;
        ASSERT_TRUE(Snapshot(side()) == model) << i;
    }
    RecordProperty("loaded", loaded);
}

TEST_F(SavedGame, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    StartAgainstComputer(HUMANS);
    char path[] = "savegame/kept.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    const std::string old = readFile(path);
    PlayTurn();
    LogCapture log;
    {
        FileSizeLimit limit(64);
        EXPECT_EQ(screen.SaveGame(path), 0);
    }
    EXPECT_TRUE(log.contains("Can't save the game to savegame/kept.svg"));
    EXPECT_TRUE(readFile(path) == old);
    EXPECT_FALSE(fs::exists("savegame/kept.svg.tmp"));
    // The automatic save goes the same way.
    fs::create_directories("savegame/autosave.svg.tmp");
    char autosave[] = "savegame/autosave.svg";
    EXPECT_EQ(screen.SaveGame(autosave), 0);
    EXPECT_TRUE(log.contains("Can't save the game to savegame/autosave.svg"));
}

TEST(SavedGameFormat, TheDefaultCameraMarkAndMissionNames)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(XSavedGame::DEFAULT_CAMERA_MARK), 0x3DCEDE62u);
    const korvane_test::PrivateDataFolder data;
    EXPECT_EQ(XSavedGame::ProgressFilePath("twin_worlds.msn"), data.file("campaign/twin_worlds.st"));
    for (const char* bad : {"", "..", "a/b.msn", "..\\b.msn", "plain.txt"})
        EXPECT_EQ(XSavedGame::ProgressFilePath(bad), "") << bad;
}

// Showing the loaded map places the camera at the map's start; the load
// ends with the saved camera again (the default mark: its rotation alone).
TEST_F(SavedGame, TheCameraAfterALoadIsTheSavedOne)
{
    enEngine engine;
    auto* camera = new enCamera();
    engine.pMainCamera = camera;
    StartAgainstComputer(HUMANS);
    D3DXMATRIX saved;
    D3DXMatrixRotationYawPitchRoll(&saved, 0.3f, 0.7f, 0.0f);
    saved._41 = 1234.0f;
    saved._42 = 321.0f;
    saved._43 = -567.0f;
    camera->setLocalTransform(&saved);
    char path[] = "savegame/camera.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    SAVED_GAME marked;
    ASSERT_TRUE(screen.GetSavedGame(marked));
    marked.camera[0] = XSavedGame::DEFAULT_CAMERA_MARK;
    XPacket packet;
    XSavedGame::Pack(marked, packet);
    char markedPath[] = "savegame/marked.svg";
    ASSERT_TRUE(XSavedGame::WritePacket(markedPath, packet));
    D3DXMATRIX rotation;
    D3DXMatrixRotationX(&rotation, 0.785f);

    const struct {
        char* path;
        const D3DXMATRIX& expected;
    } cases[] = {{path, saved}, {markedPath, rotation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        D3DXMATRIX elsewhere;
        D3DXMatrixIdentity(&elsewhere);
        camera->setLocalTransform(&elsewhere);
        ASSERT_EQ(screen.LoadGame(c.path), 1);
        D3DXMATRIX now;
        camera->getLocalTransform(&now);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_FLOAT_EQ(now(r, col), c.expected(r, col)) << r << "," << col;
    }
    screen.FreeGameModel();
}

// The scenario's title comes back with a load and is shown, also on a
// controller that only loaded.
TEST_F(SavedGame, TheScenarioTitleComesBackWithALoad)
{
    StartAgainstComputer(HUMANS, GT_SCENARIO, "scenarios/train/miravel_drill.scn");
    EXPECT_STREQ(side().title, "First Drill");
    char path[] = "savegame/drill.svg";
    ASSERT_EQ(screen.SaveGame(path), 1);
    // Loaded into a controller of its own, as the menus load.
    XGameMain fresh;
    ASSERT_EQ(fresh.LoadGame(path), 1);
    EXPECT_STREQ(fresh.pGameData->title, "First Drill");
    // The texts the title and the game's line are shown in (their text
    // needs the fonts, which this screen has not).
    EXPECT_NE(fresh.pTopText1, nullptr);
    EXPECT_NE(fresh.pTopText2, nullptr);
    fresh.FreeGameModel();
}

// A game loads at the computer's level it was saved at, whatever the menus
// chose since: the units stay the scenario's at that level and the score
// counts it. A level never set (1 for the menus and the score) is stored as
// 1 and written back only over another level, so that the first computer
// player, which reads an unset level as 3, plays on as before.
TEST_F(SavedGame, AGameLoadsAtTheComputersLevelItWasSavedAt)
{
    const int unset = -99;
    StartAgainstComputer(HUMANS);
    char neverSet[] = "savegame/never_set.svg";
    ASSERT_EQ(screen.SaveGame(neverSet), 1);
    SAVED_GAME g;
    ASSERT_TRUE(screen.GetSavedGame(g));
    EXPECT_TRUE(g.has_ai_level);
    EXPECT_EQ(g.ai_level, 1);
    ASSERT_EQ(screen.LoadGame(neverSet), 1);
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "AILevel", unset), unset);
    enVuzazuProfile::WriteInt("misc", "AILevel", 3);
    ASSERT_EQ(screen.LoadGame(neverSet), 1);
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "AILevel", unset), 1);

    enVuzazuProfile::WriteInt("misc", "AILevel", 3);
    screen.FreeGameModel();
    StartAgainstComputer(HUMANS);
    PlayTurn();
    const Model model = Snapshot(side());
    const std::string history = HistoryBytes();
    char hard[] = "savegame/hard.svg";
    ASSERT_EQ(screen.SaveGame(hard), 1);
    enVuzazuProfile::WriteInt("misc", "AILevel", 1);
    ASSERT_EQ(screen.LoadGame(hard), 1);
    EXPECT_TRUE(Snapshot(side()) == model);
    EXPECT_TRUE(HistoryBytes() == history);
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "AILevel", unset), 3);
}

TEST(SavedGameFormat, ScriptPathsAreOneNameInTheScenariosFolders)
{
    const struct Case {
        const char* path;
        bool allowed;
    } cases[] = {
        {"scenarios/western_front.scn", true},
        {"./scenarios/western_front.scn", true},
        {"./scenarios//western_front.scn", true},      // as the hot-seat menu joins it
        {"./scenarios/campaign/twin_worlds_1.scn", true},
        {"./scenarios/train/miravel_drill.scn", true},
        {"./scenarios/net/kaldris_war.scn", true},
        {"scenarios/", false},
        {"scenarios/..", false},
        {"scenarios/../x.scn", false},
        {"scenarios/campaign/../x.scn", false},
        {"scenarios/other/x.scn", false},
        {"scenarios\\x.scn", false},
        {"scenariosx.scn", false},
        {"/etc/passwd", false},
        {"savegame/x.scn", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XSavedGame::IsScriptPath(c.path), c.allowed) << c.path;
    EXPECT_FALSE(XSavedGame::IsScriptPath(nullptr));
}
