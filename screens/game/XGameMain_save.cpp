// Saved games: the game on screen written as a saved-game file, and a
// running game screen rebuilt from one. The file is read and checked whole
// and both sides are rebuilt aside; the game on screen is replaced only
// when all of that succeeded.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/UserFolders.h"
#include "engine/core/framework/enEngine.h"
#include "engine/effects/enCamera.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "include/XTextTable.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage_files.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSavedGame.h"
#include "ui/XFileDialog.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

const char SAVE_EXTENSION[] = ".svg";
const char OBJECTIVES_FILE[] = "objectives.tmp";
const unsigned SAVE_DIALOG_FLAGS = 38;
const unsigned LOAD_DIALOG_FLAGS = 37;
const float DEFAULT_CAMERA_ANGLE = 0.785f;
const int BALANCE_REACHED = 300;
const int DEFAULT_AI_LEVEL = 1;
const int MAX_FILE_NAME = XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 8;

std::vector<char> Bytes(XMemoryStream& s)
{
    std::vector<char> out(s.Size() > 0 ? s.Size() : 0);
    s.Seek(0, SM_BEGIN);
    if (!out.empty() && !s.Read(out.data(), static_cast<int>(out.size())))
        out.clear();
    return out;
}

void FromBytes(XMemoryStream& s, const std::vector<char>& bytes)
{
    s.Clear();
    if (!bytes.empty())
        s.Write(bytes.data(), static_cast<int>(bytes.size()));
    s.Seek(0, SM_BEGIN);
}

bool StoreHistory(XHistory* history, std::vector<char>& out)
{
    XMemoryStream s;
    if (!history || !history->Store(&s))
        return false;
    out = Bytes(s);
    return true;
}

void CopyName(char* dst, size_t size, const char* src)
{
    const size_t n = src ? strnlen(src, size - 1) : 0;
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = 0;
}

// The rules show nothing while a game is built aside: the game on screen
// must not see the other game's map or units.
class DisplayOff {
public:
    DisplayOff() : m_display(XRulesDisplay::theDisplay) { XRulesDisplay::theDisplay = nullptr; }
    ~DisplayOff() { XRulesDisplay::theDisplay = m_display; }
    DisplayOff(const DisplayOff&) = delete;
    DisplayOff& operator=(const DisplayOff&) = delete;

private:
    XRulesDisplay* m_display;
};

// A game rebuilt from a saved game, not yet on screen.
struct LoadedGame {
    std::unique_ptr<XGameData> side;        // the side on screen
    std::unique_ptr<XGameData> other;
    std::unique_ptr<XMemoryStream> snapshot;   // the start of the turn
};

bool Refuse(std::string& why, const char* what)
{
    why = what;
    return false;
}

bool ReplayInto(XHistory* history, const std::vector<char>& bytes, bool intoGameHistory,
                XGameData& side)
{
    XMemoryStream s;
    FromBytes(s, bytes);
    // The file may come from another player: its commands are tested.
    if (!(intoGameHistory ? history->RestoreGame(&s) : history->Restore(&s, true)))
        return false;
    if (!history->RedoAll(false))
        return false;
    if (intoGameHistory)
        side.game_history->AppendTurn(*history);
    return true;
}

bool BuildLoadedGame(const SAVED_GAME& g, LoadedGame& out, std::string& why)
{
    const DisplayOff noDisplay;
    XCountryList countries;
    XMemoryStream cs;
    FromBytes(cs, g.countries);
    if (!countries.Restore(&cs) || countries.GetCountryCount() == 0)
        return Refuse(why, "its country list cannot be read");

    char script[SAVED_GAME::PATH_SIZE];
    CopyName(script, sizeof script, g.script);
    XGameData* a = nullptr;
    XGameData* b = nullptr;
    if (!g.IsHotSeat()) {
        XGameData::ai_simulation = false;
        XGameMaker::CreateGame(a, b, static_cast<GAME_TYPE>(g.game_type), script,
                               static_cast<RACE>(g.race), false, &countries);
    } else {
        a = new XGameData(0, script, GT_HOT_SEAT, 0, PT_HUMAN, &countries, false, true);
        b = new XGameData(1, script, GT_HOT_SEAT, 0, PT_HUMAN, &countries, false, true);
        if (a->player && a->player->race != g.race)
            std::swap(a, b);
    }
    out.side.reset(a);
    out.other.reset(b);
    if (!a || !b || !a->IsValid() || !b->IsValid() || !a->player)
        return Refuse(why, "its scenario cannot be opened");
    if (a->player->race != g.race)
        return Refuse(why, "its side is not one of the scenario's");

    XGameData& side = *out.side;
    XGameData& other = *out.other;
    if (!ReplayInto(side.turn_history, g.game_history, true, side))
        return Refuse(why, "its finished turns cannot be replayed");
    out.snapshot = std::make_unique<XMemoryStream>();
    if (!side.country_list->Store(out.snapshot.get()) || !side.all_units->Store(out.snapshot.get()))
        return Refuse(why, "the start of its turn cannot be stored");
    if (!ReplayInto(side.turn_history, g.turn_history, false, side))
        return Refuse(why, "its turn in progress cannot be replayed");
    // The other side's own history, where the file has it, holds all of
    // the one on screen and more: it is replayed in its place.
    if (!(g.IsHotSeat() && g.has_other_history) &&
        !ReplayInto(other.turn_history, g.game_history, true, other))
        return Refuse(why, "the other side's turns cannot be replayed");
    if (g.IsHotSeat() && g.has_other_history) {
        XMemoryStream s;
        FromBytes(s, g.other_history);
        if (!other.turn_history->RestoreGame(&s))
            return Refuse(why, "the other side's history cannot be read");
        if (!other.turn_history->RedoAll(false))
            return Refuse(why, "the other side's history cannot be replayed");
        other.game_history->AppendTurn(*other.turn_history);
    }
    side.start_phase = static_cast<GAME_PHASE>(g.start_phase);
    side.disclosed_this_turn = g.disclosed;
    return true;
}

void Report(const char* key, const char* what, const char* path, const std::string& why)
{
    XSmartLog::WriteError("%s %s: %s", what, path ? path : "", why.c_str());
    if (XWin::main)
        XStdDialog::Show(STDDT_MESSAGE, GetLocalText(key));
}

// The saved camera: its transform, or for the default mark the default
// view's rotation, the position then set only the first time (the second
// setting after the map is shown repeats the rotation alone).
void SetSavedCamera(const SAVED_GAME& g, bool first)
{
    enCamera* camera = enEngine::currentMainCamera();
    if (!camera)
        return;
    camera->setLandFollowingMode(0);
    D3DXMATRIX m;
    if (g.camera[0] == XSavedGame::DEFAULT_CAMERA_MARK) {
        D3DXMatrixRotationX(&m, DEFAULT_CAMERA_ANGLE);
        camera->setLocalTransform(&m);
        if (first)
            camera->setLocalPosition(100.0f, -100.0f, 100.0f);
    } else {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m(r, c) = g.camera[r * 4 + c];
        camera->setLocalTransform(&m);
    }
    camera->setLandFollowingMode(1);
}

// The file read and both sides rebuilt aside; null (reported unless the
// file cannot be opened) when it cannot be loaded.
std::unique_ptr<LoadedGame> ReadLoadedGame(const char* path, SAVED_GAME& g)
{
    std::string why;
    switch (XSavedGame::Read(path, g, &why)) {
    case XSavedGame::READ_OK:
        break;
    case XSavedGame::READ_CANT_OPEN:
        return nullptr;
    case XSavedGame::READ_REFUSED:
        Report("save_load_refused", "Refused the saved game", path, why);
        return nullptr;
    }
    auto loaded = std::make_unique<LoadedGame>();
    if (!BuildLoadedGame(g, *loaded, why)) {
        Report("save_load_refused", "Refused the saved game", path, why);
        return nullptr;
    }
    return loaded;
}

// The main menu's load keeps the camera where showing the map put it when
// the record holds the default mark.
bool KeepsCamera(const SAVED_GAME& g, bool fromMenu)
{
    return fromMenu && g.camera[0] == XSavedGame::DEFAULT_CAMERA_MARK;
}

// The game on screen replaced by the loaded one, its map shown.
void ReplaceGameOnScreen(XGameMain& game, std::unique_ptr<LoadedGame> loaded, const SAVED_GAME& g,
                         bool fromMenu)
{
    game.ClearScreenForLoad();
    game.HideCityMoney();
    game.UnselectAviation(false);
    game.RemoveUnits();
    game.RemoveCapitals();
    game.FreeGameModel();
    game.bOwnsSides = 1;
    game.pGameData = loaded->side.release();
    game.pAI_GameData = loaded->other.release();
    game.pBeginOfTurnState = loaded->snapshot.release();
    if (!KeepsCamera(g, fromMenu))
        SetSavedCamera(g, true);
    game.ShowMap(game.pGameData, true);
    // A controller made for the load (the menus') has no title texts yet;
    // the computer player is made from the file below.
    game.SetupLoadedGame(nullptr, nullptr);
}

// The other side's player: the hot-seat names, or the computer player with
// its memory.
void RestoreOtherPlayer(XGameMain& game, const SAVED_GAME& g)
{
    if (g.IsHotSeat()) {
        game.pHotSeatGameData = game.pAI_GameData;
        CopyName(XGameMain::hotseat_name1, sizeof XGameMain::hotseat_name1, g.name1);
        CopyName(XGameMain::hotseat_name2, sizeof XGameMain::hotseat_name2, g.name2);
    } else if (!(g.game_type & GT_ONLINE)) {
        // An online game's other side plays on the server, not here.
        game.CreateComputerPlayer();
        if (game.pAI) {
            XMemoryStream ai;
            FromBytes(ai, g.ai_state);
            game.pAI->Load(ai);
        }
    }
}

// The phase, the mission, the campaign's progress and the computer's level.
void RestoreTurnState(XGameMain& game, const SAVED_GAME& g)
{
    XGameData& side = *game.pGameData;
    game.UpdatePhase(g.phase, false);
    side.start_phase = static_cast<GAME_PHASE>(g.start_phase);
    side.disclosed_this_turn = g.disclosed;
    CopyName(XGameMain::mission_name, sizeof XGameMain::mission_name, g.mission);
    if (g.IsCampaign()) {
        // The campaign's progress goes back to what it was at the save.
        const std::string progress = XSavedGame::ProgressFilePath(g.mission);
        const int written = ClientFiles::WriteReplacing(progress, [&](XStream* s) {
            return s->Write(g.campaign.data(), static_cast<int>(g.campaign.size()));
        });
        if (!written)
            XSmartLog::WriteError("Can't write the campaign progress %s", progress.c_str());
    }
    // Written only when it differs from the level read now: an unset level
    // reads 1 for the menus and the score but 3 for the first computer
    // player, whose play a written 1 would change.
    if (!g.IsHotSeat() && g.has_ai_level &&
        enVuzazuProfile::GetInt("misc", "AILevel", DEFAULT_AI_LEVEL) != g.ai_level)
        enVuzazuProfile::WriteInt("misc", "AILevel", static_cast<unsigned>(g.ai_level));
}

// The loaded position on the map: capitals, units, the combat's arrows,
// colours, money labels and the forces' balance.
void ShowLoadedPosition(XGameMain& game, const SAVED_GAME& g)
{
    // Nothing of the old game stays selected, even where an id comes back.
    game.nSelectedUnit = game.nLastActor = game.nLastTransport = 0;
    game.nSelectedBase = 0;
    game.nSelectedSlot = 0;
    game.ForgetGoneUnits();
    if (g.IsHotSeat())
        game.ShowHotSeatWellcome();
    game.SetupCapitals();
    game.SetupUnits();
    XGameData& side = *game.pGameData;
    if (side.game_phase == GPH_COMBAT) {
        myList<XCountry*> countries;
        side.country_list->GetCountries(countries);
        for (XCountry* c : countries)
            side.turn_history->ShowArrows(XCountryList::GetCityID(c));
        for (XUnit* unit : *side.all_units)
            side.turn_history->ShowArrows(unit->GetID());
    }
    game.RefreshColors(true);
    if (side.game_phase != GPH_COMBAT)
        game.ShowBuyingPhase(nullptr);
    int own = 0;
    int enemy = 0;
    side.GetCCs(side.player->color, own, enemy, true);
    if (own == 0 && enemy == 0)
        own = enemy = 1;
    game.bBalanceReached = enemy > 0 && own * 100 / enemy >= BALANCE_REACHED ? 1 : 0;
}

} // namespace

bool XGameMain::GetSavedGame(SAVED_GAME& out)
{
    out = SAVED_GAME();
    if (!pGameData || !pGameData->player || !pGameData->game_history || !pGameData->turn_history)
        return false;
    if (enCamera* camera = enEngine::currentMainCamera()) {
        D3DXMATRIX m;
        camera->getWorldTransform(&m);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.camera[r * 4 + c] = m(r, c);
    } else {
        out.camera[0] = XSavedGame::DEFAULT_CAMERA_MARK;
    }
    CopyName(out.script, sizeof out.script, pGameData->script_name);
    out.race = pGameData->player->race;
    out.game_type = pGameData->game_type;
    XMemoryStream countries;
    XCountryList* start =
        pGameData->start_country_list ? pGameData->start_country_list : pGameData->country_list;
    if (!start || !start->Store(&countries))
        return false;
    out.countries = Bytes(countries);
    if (!StoreHistory(pGameData->game_history, out.game_history) ||
        !StoreHistory(pGameData->turn_history, out.turn_history))
        return false;
    if (out.IsHotSeat()) {
        XGameData* other = pHotSeatGameData ? pHotSeatGameData : pAI_GameData;
        if (pGameData->GetTurnNumber() == 0 && out.race == HUMANS) {
            if (!other || !StoreHistory(other->game_history, out.other_history))
                return false;
            out.has_other_history = true;
        }
        CopyName(out.name1, sizeof out.name1, hotseat_name1);
        CopyName(out.name2, sizeof out.name2, hotseat_name2);
    } else {
        XMemoryStream ai;
        if (pAI)
            pAI->Save(ai);
        out.ai_state = Bytes(ai);
        // The level the menus and the score read (1 when unset).
        out.ai_level = enVuzazuProfile::GetInt("misc", "AILevel", DEFAULT_AI_LEVEL);
        out.has_ai_level = true;
    }
    out.phase = pGameData->game_phase;
    out.start_phase = pGameData->start_phase;
    CopyName(out.mission, sizeof out.mission, mission_name);
    out.disclosed = pGameData->disclosed_this_turn;
    if (out.IsCampaign()) {
        const std::string progress = XSavedGame::ProgressFilePath(out.mission);
        XMemoryStream s;
        if (progress.empty() || ClientFiles::ReadWhole(progress, &s, XSavedGame::MAX_FILE_SIZE) <= 0) {
            XSmartLog::WriteError("Can't read the campaign progress of '%s'", out.mission);
            return false;
        }
        out.campaign = Bytes(s);
    }
    return true;
}

void XGameMain::SaveGame(XPacket& packet)
{
    SAVED_GAME game;
    if (GetSavedGame(game))
        XSavedGame::Pack(game, packet);
}

int XGameMain::SaveGame(char* path)
{
    SAVED_GAME game;
    if (!GetSavedGame(game)) {
        Report("warning_018", "Can't store the game for", path, "a part of it cannot be stored");
        return 0;
    }
    XPacket packet;
    XSavedGame::Pack(game, packet);
    if (!XSavedGame::WritePacket(path, packet)) {
        Report("warning_018", "Can't save the game to", path, "the file cannot be written");
        return 0;
    }
    return 1;
}

int XGameMain::onSaveGame()
{
    if (!pGameData)
        return 0;
    if (pGameData->game_phase >= GPH_SHOW_MOVEMENT) {
        QV_ASSERT(pGameData->game_phase < GPH_SHOW_MOVEMENT);
        return 0;
    }
    auto* dialog = new XFileDialog("*.*", SavedGamesFolder().c_str(), SAVE_DIALOG_FLAGS);
    char name[MAX_FILE_NAME] = {};
    const bool chosen = dialog->DoModal(false) == 0 && dialog->GetSelectedFileName(name, sizeof name - 8);
    dialog->Invalidate();
    if (chosen) {
        if (!std::strstr(name, SAVE_EXTENSION))
            std::strcat(name, SAVE_EXTENSION);
        if (SaveGame(name))
            bSaved = 1;
    }
    TakeFocus();
    return 1;
}

int XGameMain::LoadGame(char* path)
{
    return LoadSavedGame(path, nullptr, false);
}

int XGameMain::LoadGameFromMenu(const char* path, void (*shown)(XGameMain&))
{
    return LoadSavedGame(path, shown, true);
}

int XGameMain::LoadSavedGame(const char* path, void (*shown)(XGameMain&), bool fromMenu)
{
    SAVED_GAME g;
    std::unique_ptr<LoadedGame> loaded = ReadLoadedGame(path, g);
    if (!loaded)
        return 0;
    // From here on the game on screen is replaced.
    ReplaceGameOnScreen(*this, std::move(loaded), g, fromMenu);
    RestoreOtherPlayer(*this, g);
    if (shown)
        shown(*this);
    // The menu's controller is not run: the planet's music starts here.
    if (fromMenu)
        PlayMusicForThisPlanet();
    RestoreTurnState(*this, g);
    ShowLoadedPosition(*this, g);
    RestoreScreenAfterLoad();
    // Showing the map placed the camera at its start: the saved one again.
    if (!KeepsCamera(g, fromMenu))
        SetSavedCamera(g, false);
    if (std::strcmp(path, OBJECTIVES_FILE) != 0) {
        char objectives[] = "objectives.tmp";
        SaveGame(objectives);
    }
    return 1;
}

void XGameMain::FreeGameModel()
{
    FreeSides();
    delete pBeginOfTurnState;
    pBeginOfTurnState = nullptr;
}

int XGameMain::onLoadGame()
{
    auto* dialog = new XFileDialog("*.*", SavedGamesFolder().c_str(), LOAD_DIALOG_FLAGS);
    char name[MAX_FILE_NAME] = {};
    const bool chosen = dialog->DoModal(false) == 0 && dialog->GetSelectedFileName(name, sizeof name);
    dialog->Invalidate();
    if (chosen)
        LoadGame(name);
    TakeFocus();
    return 0;
}

void XGameMain::ForgetGoneUnits()
{
    // Every unit object was made anew: no pointer into the old ones stays.
    pPassangersUnit = nullptr;
    lstAvailMovement.clear();
    XGameData* data = pGameData;
    auto gone = [data](unsigned id) { return id != 0 && (!data || !data->GetUnit(id)); };
    if (gone(nSelectedUnit))
        nSelectedUnit = 0;
    if (gone(nLastActor))
        nLastActor = 0;
    if (gone(nLastTransport))
        nLastTransport = 0;
    if (nSelectedBase != 0 && (!data || !data->IsBase(nSelectedBase))) {
        nSelectedBase = 0;
        nSelectedSlot = 0;
    }
}

} // namespace Windows
