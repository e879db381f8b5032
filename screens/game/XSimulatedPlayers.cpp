/*
 * Wraps either AI class in a ComputerPlayer, which owns it and forwards moves and saving to it.
 * Install stores Make in the game maker's function pointer, so it has to run before a computer
 * player is asked for through that pointer.
 */
#include "screens/game/XSimulatedPlayers.h"

#include "game/ai/XAI.h"
#include "game/ai2/XAI2.h"

namespace Windows {

namespace {

class ComputerPlayer : public XSimulatedPlayer {
public:
    explicit ComputerPlayer(std::unique_ptr<XAITemplate> ai) : m_ai(std::move(ai)) {}

    void MakeMove() override { m_ai->MakeMove(); }
    void Save(XStream& s) override { m_ai->Save(s); }

private:
    std::unique_ptr<XAITemplate> m_ai;
};

} // namespace

std::unique_ptr<XSimulatedPlayer> XSimulatedPlayers::Make(XGameData* side, bool bNewAi)
{
    std::unique_ptr<XAITemplate> ai;
    if (bNewAi)
        ai = std::make_unique<XAI2>(side);
    else
        ai = std::make_unique<XAI>(side);
    return std::make_unique<ComputerPlayer>(std::move(ai));
}

void XSimulatedPlayers::Install()
{
    XGameMaker::makeAI = &XSimulatedPlayers::Make;
}

} // namespace Windows
