// A short series between the two computer players on the small sample
// map: every game ends, its saves and replay read back as the game played,
// its result line is whole, and one seed plays the same series again.
#include "screens/game/XSimulatedPlayers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game/ai/aiRandom.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "include/enVuzazuProfile.h"
#include "support/PacketRecords.h"
#include "support/PrefsTestEnv.h"
#include "support/Sanitizers.h"
#include "support/SeriesRecorder.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

const int kGames = 2;
// The games are long under the sanitizers; there three turn pairs stand
// for them.
#if KORVANE_TEST_UNDER_ASAN
const int kTurns = 3;
#else
const int kTurns = 10;
#endif
const uint32_t kSeed = 11;
// Both sides start with nothing and must buy their armies.
const char kDuel[] = "TYPE, DEATHMATCH\nMAP, \"miravel.map\"\nTITLE, \"Duel\"\n"
                     "SECRETALLY, 1, 1, 0\n";

struct Series {
    std::deque<GameRecord> games;
    std::string results;
    std::vector<std::string> replays;
    // Per game: the saved games of each turn, "g" then "r".
    std::vector<std::vector<std::vector<PacketRecord>>> saves;
};

// In a fresh folder from kSeed: the first computer player on side 0, and on
// side 1 the first or the second.
Series PlaySeries(int games = kGames, int turns = kTurns, bool second = false)
{
    PrefsTestEnv prefs;
    TempDir dir;
    ScopedChdir cwd(dir.path());
    writeFile(dir.file("duel.scn"), kDuel);
    for (const char* folder : {"maps", "local"})
        fs::create_directory_symlink(fs::path(resourcesDir()) / folder, dir.file(folder));
    korvane_test::PrivateDataFolder data;
    enVuzazuProfile::WriteInt("misc", "AiSimulationTotalGames", games);
    enVuzazuProfile::WriteInt("misc", "AIvsAI_MaxTurns", turns);
    enVuzazuProfile::WriteInt("misc", "UseNewAi2", second ? 1 : 0);

    Series out;
    {
        SeriesRecorder recorder(XSimulatedPlayers::Make);
        std::srand(kSeed);
        aiRandom::Seed(kSeed);
        XGameData::ai_simulation = true;
        XGameData* human = nullptr;
        XGameData* computer = nullptr;
        char script[] = "duel.scn";
        XGameMaker::CreateGame(human, computer, GT_DEATHMATCH, script, HUMANS, true, nullptr);
        XGameData::ai_simulation = false;
        out.games = recorder.games;
    }
    out.results = readFile(data.file("aires.txt"));
    for (int g = 0; g < games; ++g) {
        char name[64];
        XGameMaker::GetReplayName(name, sizeof name, g);
        out.replays.push_back(readFile(data.file(name)));
        out.saves.emplace_back();
        for (int t = 0;; ++t) {
            char save[64];
            XGameMaker::GetSaveName(save, sizeof save, g, t, 'g');
            if (!fs::exists(data.file(save)))
                break;
            out.saves.back().push_back(packetRecords(data.file(save)));
            XGameMaker::GetSaveName(save, sizeof save, g, t, 'r');
            out.saves.back().push_back(packetRecords(data.file(save)));
        }
    }
    return out;
}

const Series& First()
{
    static const Series series = PlaySeries();
    return series;
}

// The replay as a watching side, every command applied.
std::unique_ptr<XGameData> LoadReplay(const std::string& path)
{
    const auto r = packetRecords(path);
    if (r.size() != 6)
        return nullptr;
    XMemoryStream countriesBytes, history;
    countriesBytes.Write(r[4].second.data(), static_cast<int>(r[4].second.size()));
    history.Write(r[5].second.data(), static_cast<int>(r[5].second.size()));
    countriesBytes.Seek(0, SM_BEGIN);
    history.Seek(0, SM_BEGIN);
    XCountryList countries;
    if (!countries.Restore(&countriesBytes))
        return nullptr;
    std::string map = r[2].second.c_str();
    ScopedChdir cwd(resourcesDir());
    auto side = std::make_unique<XGameData>(map.data(), &countries, &history,
                                            RACE(intAt(r[3].second, 0)));
    if (!side->IsValid() || !side->turn_history->RedoAll(false))
        return nullptr;
    return side;
}

TEST(SimulatedSeries, EveryGameEndsWholeAndReadsBackAsPlayed)
{
    const Series& s = First();
    ASSERT_EQ(s.games.size(), static_cast<size_t>(kGames));
    const std::regex line("replays//ai0000([0-9])\\.rep Duel +(DRAW!|(RED   |GREEN )([0-9]+))\n");
    std::string rest = s.results;
    std::smatch m;
    for (int g = 0; g < kGames; ++g) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(std::regex_search(rest, m, line, std::regex_constants::match_continuous))
            << rest;
        EXPECT_EQ(m[1], std::to_string(g));
        const std::string result = m[2], label = m[3], count = m[4];
        rest = m.suffix();
        const bool draw = result == "DRAW!";
        const int turns = draw ? kTurns : std::stoi(count);
        EXPECT_LE(turns, kTurns);
        const GameRecord& game = s.games[g];
        EXPECT_EQ(game.sides[0].histories.size(), static_cast<size_t>(turns + 1));
        EXPECT_EQ(game.sides[1].histories.size(), static_cast<size_t>(turns + 1));
        // Nothing but a side's own player changes its model.
        EXPECT_EQ(game.sides[0].touched, 0);
        EXPECT_EQ(game.sides[1].touched, 0);

        const SideRecord& kept = game.sides[label == "RED   " ? 0 : 1];
        TempDir tmp;
        writeFile(tmp.file("r.rep"), s.replays[g]);
        auto replay = LoadReplay(tmp.file("r.rep"));
        ASSERT_TRUE(replay);
        EXPECT_TRUE(Snapshot(*replay) == kept.model);

        ASSERT_EQ(s.saves[g].size(), static_cast<size_t>(2 * turns));
        for (int t = 0; t < turns; ++t) {
            SCOPED_TRACE(t);
            const auto& gs = s.saves[g][2 * t];
            const auto& rs = s.saves[g][2 * t + 1];
            ASSERT_EQ(gs.size(), 12u);
            ASSERT_EQ(rs.size(), 12u);
            EXPECT_EQ(gs[5].second, game.sides[1].histories[t]);
            EXPECT_EQ(gs[7].second, game.sides[0].states[t]);
            EXPECT_EQ(rs[5].second, game.sides[0].histories[t + 1]);
            EXPECT_EQ(rs[7].second, game.sides[1].states[t]);
        }
    }
    EXPECT_TRUE(rest.empty()) << rest;
}

TEST(SimulatedSeries, OneSeedPlaysTheSameSeries)
{
    const Series& first = First();
    const Series again = PlaySeries();
    EXPECT_EQ(again.results, first.results);
    ASSERT_EQ(again.games.size(), first.games.size());
    for (size_t g = 0; g < first.games.size(); ++g) {
        EXPECT_EQ(again.replays[g], first.replays[g]);
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(again.games[g].sides[side].histories, first.games[g].sides[side].histories);
    }
}

// The first player against the second: the games end, and a game against
// the second player repeats (it reads no unit that died).
TEST(SimulatedSeries, TheFirstAgainstTheSecondPlaysTheSameSeriesAgain)
{
    const int turns = 6;
    const Series first = PlaySeries(1, turns, true);
    const Series again = PlaySeries(1, turns, true);
    ASSERT_EQ(first.games.size(), 1u);
    EXPECT_TRUE(std::regex_match(first.results,
                                 std::regex("replays//ai00000\\.rep Duel +(DRAW!|(RED   |GREEN )[0-9]+)\n")))
        << first.results;
    ASSERT_FALSE(first.saves[0].empty());
    // Side 1's saved state is the second player's.
    EXPECT_EQ(first.saves[0][1][7].second.substr(0, 4), std::string("\xFF\xFF\xFF\x38", 4));
    EXPECT_EQ(again.results, first.results);
    ASSERT_EQ(again.games.size(), 1u);
    EXPECT_EQ(again.replays[0], first.replays[0]);
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(again.games[0].sides[side].histories, first.games[0].sides[side].histories);
}

// The settings' choice reaches the right player: the second one's saved
// state starts with its marker, -200 written high byte first.
TEST(SimulatedPlayers, TheSecondPlayerIsMadeWhenAskedFor)
{
    PrefsTestEnv prefs;
    ScopedChdir cwd(resourcesDir());
    char script[] = "scenarios/train/miravel_drill.scn";
    XGameData side(1, script, GT_SCENARIO, 0, PT_AI, nullptr, true, false);
    ASSERT_TRUE(side.IsValid());
    for (bool second : {false, true}) {
        XMemoryStream state;
        XSimulatedPlayers::Make(&side, second)->Save(state);
        EXPECT_EQ(streamBytes(state).substr(0, 4) == std::string("\xFF\xFF\xFF\x38", 4), second);
    }
}

} // namespace
