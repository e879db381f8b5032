#pragma once
// Watches the computer players of simulated games: installed as the game
// maker's player maker, it wraps each player the inner maker makes and
// records, per game and side, the side's game history and the player's
// saved state as they were at the start and after each move, and whether
// anything changed a side's model between its player's moves.

#include <functional>
#include <memory>
#include <string>
#include <deque>
#include <vector>

#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "support/Bytes.h"
#include "support/TurnTestPlay.h"

namespace korvane_test {

struct SideRecord {
    Windows::XGameData* side = nullptr;
    // [0] at the start, [n] after the n-th move.
    std::vector<std::string> histories;
    std::vector<std::string> states;
    Model model;
    // Times the model differed from the one left after the last move.
    int touched = 0;
};

struct GameRecord {
    SideRecord sides[2];
};

class SeriesRecorder {
public:
    using Maker = Windows::XGameMaker::AIMaker;

    explicit SeriesRecorder(Maker inner) : m_inner(std::move(inner))
    {
        Windows::XGameMaker::makeAI = [this](Windows::XGameData* side, bool newAi) {
            return make(side, newAi);
        };
    }
    ~SeriesRecorder() { Windows::XGameMaker::makeAI = nullptr; }
    SeriesRecorder(const SeriesRecorder&) = delete;
    SeriesRecorder& operator=(const SeriesRecorder&) = delete;

    std::deque<GameRecord> games;
    // The kinds asked for, in order: true for the second player.
    std::vector<bool> kinds;

private:
    class Player : public Windows::XSimulatedPlayer {
    public:
        Player(std::unique_ptr<Windows::XSimulatedPlayer> inner, SideRecord& rec)
            : m_inner(std::move(inner)), m_rec(rec)
        {
            record();
        }
        void MakeMove() override
        {
            m_rec.touched += !(Snapshot(*m_rec.side) == m_rec.model);
            m_inner->MakeMove();
            record();
        }
        void Save(Windows::XStream& s) override { m_inner->Save(s); }

    private:
        void record()
        {
            Windows::XMemoryStream h;
            m_rec.side->game_history->Store(&h);
            m_rec.histories.push_back(streamBytes(h));
            Windows::XMemoryStream state;
            m_inner->Save(state);
            m_rec.states.push_back(streamBytes(state));
            m_rec.model = Snapshot(*m_rec.side);
        }
        std::unique_ptr<Windows::XSimulatedPlayer> m_inner;
        SideRecord& m_rec;
    };

    std::unique_ptr<Windows::XSimulatedPlayer> make(Windows::XGameData* side, bool newAi)
    {
        kinds.push_back(newAi);
        if (kinds.size() % 2 == 1)
            games.emplace_back();
        SideRecord& rec = games.back().sides[(kinds.size() + 1) % 2];
        rec.side = side;
        return std::make_unique<Player>(m_inner(side, newAi), rec);
    }

    Maker m_inner;
};

} // namespace korvane_test
