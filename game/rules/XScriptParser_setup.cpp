// Statements that set up a game side: units, countries, money, capitals,
// moves and fire of the opening, the start camera, the scenario's disclosure
// rules and its campaign mark, and the hand-over of the opening's records.
//
// Their effects on the game data are not built yet: arguments reach these
// handlers already checked, and change nothing here.

#include "game/rules/XScriptParser.h"
#include "include/stream.h"

namespace Windows {

void XScriptParser::TreatSetupArgument(KEYWORD, ARGUMENT_TYPE, int, int)
{
}

void XScriptParser::TreatSetupFloats(KEYWORD, int, const float*, int)
{
}

void XScriptParser::MarkCampaignStep(XScenario*)
{
}

void XScriptParser::GetReadyHistory(XGameData*)
{
    if (m_pCommands)
        m_pCommands->Seek(0, SM_BEGIN);
}

} // namespace Windows
