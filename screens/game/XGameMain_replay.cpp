// Replays: the game on screen written as a replay file, and a replay file
// shown through a model of the replay type. A replay file is read and
// checked whole before the game on screen is given up.
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/UserFolders.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/XSmartLog.h"
#include "include/XTextTable.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XHotSeatNameInput.h"
#include "screens/game/XReplayFile.h"
#include "ui/XFileDialog.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

const char REPLAY_EXTENSION[] = ".rep";
const unsigned REPLAY_DIALOG_FLAGS = 22;
// A game with this script type is titled "deathmatch" in the replay instead of by its own title.
const int DEATHMATCH_SCRIPT = 2;
const char AI_NAME[] = "AI";
const char QUOTED_AI_NAME[] = "\"AI\"";
const int MAX_FILE_NAME = XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 8;

// The result is terminated even when cut: a 40-character name in a 32-byte buffer keeps 31. A null
// source gives an empty string. The size must be at least 1, since size - 1 would wrap at 0.
void CopyName(char* dst, size_t size, const char* src)
{
    const size_t n = src ? strnlen(src, size - 1) : 0;
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = 0;
}

// A player called AI would pass for the computer.
void TakeAlias(char* name, size_t size, const char* alias)
{
    // The comparison ignores case, so "ai" and "Ai" also become the quoted form, while "Aida" is
    // kept. The alias must not be null.
    CopyName(name, size, strcasecmp(alias, AI_NAME) == 0 ? QUOTED_AI_NAME : alias);
}

// The key picks the text the player sees; the other arguments go to the log alone. With no main
// window only the log entry is made.
void Report(const char* key, const char* what, const char* path, const std::string& why)
{
    XSmartLog::WriteError("%s %s: %s", what, path ? path : "", why.c_str());
    if (XWin::main)
        XStdDialog::Show(STDDT_MESSAGE, GetLocalText(key));
}

// Hides the rules' display for as long as the object lives, so a game built aside draws nothing.
// The destructor puts it back on early returns too; copying is barred because each copy would
// restore the pointer again.
class DisplayOff {
public:
    DisplayOff() : m_display(XRulesDisplay::theDisplay) { XRulesDisplay::theDisplay = nullptr; }
    ~DisplayOff() { XRulesDisplay::theDisplay = m_display; }
    DisplayOff(const DisplayOff&) = delete;
    DisplayOff& operator=(const DisplayOff&) = delete;

private:
    XRulesDisplay* m_display;
};

} // namespace

// Returns 1 once the file is written, or 0 after reporting the reason.
int XGameMain::WriteReplay(const char* path)
{
    if (!pGameData || !pGameData->player || !path) {
        Report("replay_write_failed", "Can't write the replay", path, "there is no game");
        return 0;
    }
    REPLAY_DATA r;
    r.script_kind = pGameData->script_type;
    CopyName(r.title, sizeof r.title,
             pGameData->script_type == DEATHMATCH_SCRIPT ? "deathmatch" : pGameData->title);
    CopyName(r.map, sizeof r.map, pGameData->map_name);
    r.race = pGameData->player->race;
    XMemoryStream countries;
    XMemoryStream history;
    // The history is replayed on top of this list, so the starting countries are preferred; the
    // current list serves only when no starting one is held.
    XCountryList* start =
        pGameData->start_country_list ? pGameData->start_country_list : pGameData->country_list;
    // Both histories share one stream, finished turns first and the current turn after them.
    // ShowReplay hands that stream over whole, so this order is part of the file's contents.
    if (!start->Store(&countries) || !pGameData->game_history->Store(&history) ||
        !pGameData->turn_history->Store(&history)) {
        Report("replay_write_failed", "Can't store the replay", path, "a part of the game cannot be stored");
        return 0;
    }
    auto bytes = [](XMemoryStream& s) {
        std::vector<char> out(s.Size() > 0 ? s.Size() : 0);
        // The stream is rewound before reading, since it has just been written to.
        s.Seek(0, SM_BEGIN);
        if (!out.empty())
            s.Read(out.data(), static_cast<int>(out.size()));
        return out;
    };
    r.countries = bytes(countries);
    r.history = bytes(history);
    r.has_names = true;
    // In a hot-seat game the first name belongs to the aliens and the second to the humans.
    // Otherwise the player's race decides: a player who is not ALIENS goes into humans_name and
    // the opponent into aliens_name, empty if there is no opponent.
    if (pGameData->game_type & GT_HOT_SEAT) {
        CopyName(r.aliens_name, sizeof r.aliens_name, hotseat_name1);
        CopyName(r.humans_name, sizeof r.humans_name, hotseat_name2);
    } else {
        const char* mine = pGameData->player->name;
        const char* theirs = pGameData->opponent ? pGameData->opponent->name : "";
        const bool aliens = pGameData->player->race == ALIENS;
        CopyName(r.aliens_name, sizeof r.aliens_name, aliens ? mine : theirs);
        CopyName(r.humans_name, sizeof r.humans_name, aliens ? theirs : mine);
    }
    std::string file = path;
    // A path that already contains the extension is kept, so "duel" becomes "duel.rep" and
    // "duel.rep" stays as it is.
    if (file.find(REPLAY_EXTENSION) == std::string::npos)
        file += REPLAY_EXTENSION;
    if (!XReplayFile::Write(file.c_str(), r)) {
        Report("replay_write_failed", "Can't write the replay", file.c_str(), "the file cannot be written");
        return 0;
    }
    return 1;
}

void XGameMain::onCreateReplay()
{
    if (!pGameData || !pGameData->player)
        return;
    auto* dialog = new XFileDialog("*.*", ReplaysFolder().c_str(), REPLAY_DIALOG_FLAGS);
    char name[MAX_FILE_NAME] = {};
    // DoModal gives 0 when the choice is accepted. The name is copied out before the dialog is
    // invalidated.
    const bool chosen = dialog->DoModal(false) == 0 && dialog->GetSelectedFileName(name, sizeof name);
    dialog->Invalidate();
    bool write = chosen;
    // Hot-seat games skip this step because WriteReplay takes their names from hotseat_name1 and
    // hotseat_name2.
    if (write && !(pGameData->game_type & GT_HOT_SEAT)) {
        XPlayer* player = pGameData->player;
        QV_ASSERT(!pGameData->opponent || pGameData->opponent->GetType() == PT_AI);
        char alias[32] = {};
        enVuzazuProfile::GetString("misc", "local_alias", "", alias, sizeof alias);
        // A stored alias replaces the player's name. The name is asked for only when both the
        // alias and the current name are empty, and cancelling that question cancels the replay as
        // well.
        if (alias[0]) {
            TakeAlias(player->name, sizeof player->name, alias);
        } else if (!player->name[0]) {
            const int side = player->race == ALIENS ? XHotSeatNameInput::SIDE_ALIENS
                                                    : XHotSeatNameInput::SIDE_HUMANS;
            auto* ask = new XHotSeatNameInput(side, pGameData->opponent ? pGameData->opponent->name : "");
            write = ask->DoModal(false) == 0;
            if (write) {
                CopyName(alias, sizeof alias, ask->GetName());
                // The profile keeps the alias as typed; only the player's name gets the quoted
                // form, which is applied again whenever the alias is read back.
                enVuzazuProfile::WriteString("misc", "local_alias", alias);
                TakeAlias(player->name, sizeof player->name, alias);
            }
            ask->Invalidate();
        }
    }
    if (write)
        WriteReplay(name);
    TakeFocus();
}

int XGameMain::ShowReplay(char* path)
{
    // Refused or shown, the controller is not on its way out: its exit
    // must still work.
    isExitingFromGame = 0;
    REPLAY_DATA r;
    std::string why;
    if (XReplayFile::Read(path, r, &why) != XReplayFile::READ_OK) {
        Report("replay_read_refused", "Refused the replay", path, why);
        return 0;
    }
    // Declared outside the block so the finished game outlives the hidden display: the display is
    // back before the map is shown.
    std::unique_ptr<XGameData> data;
    {
        const DisplayOff noDisplay;
        XCountryList countries;
        XMemoryStream cs;
        if (!r.countries.empty())
            cs.Write(r.countries.data(), static_cast<int>(r.countries.size()));
        cs.Seek(0, SM_BEGIN);
        // A list that reads without error but holds no country is refused too.
        if (!countries.Restore(&cs) || countries.GetCountryCount() == 0) {
            Report("replay_read_refused", "Refused the replay", path, "its country list cannot be read");
            return 0;
        }
        XMemoryStream history;
        if (!r.history.empty())
            history.Write(r.history.data(), static_cast<int>(r.history.size()));
        history.Seek(0, SM_BEGIN);
        data = std::make_unique<XGameData>(r.map, &countries, &history, static_cast<RACE>(r.race));
        if (!data->IsValid()) {
            Report("replay_read_refused", "Refused the replay", path, "its map or history cannot be read");
            return 0;
        }
    }
    // The script type and title are not among the constructor's arguments, so they are set here
    // from the file.
    data->script_type = r.script_kind;
    CopyName(data->title, sizeof data->title, r.title);

    // Nothing from here on can refuse the replay. The old units and capitals leave the screen
    // before their model is freed, and pGameData is replaced only after that.
    RemoveUnits();
    RemoveCapitals();
    FreeGameModel();
    CopyName(szReplayFile, sizeof szReplayFile, path);
    RenewSmallMap();
    pGameData = data.release();
    CopyName(szReplayName1, sizeof szReplayName1, r.has_names ? r.aliens_name : "");
    CopyName(szReplayName2, sizeof szReplayName2, r.has_names ? r.humans_name : "");
    // Cleared outright because ForgetGoneUnits drops only ids the new game lacks: an old selection
    // of unit 7 would otherwise survive if the replay also has a unit 7.
    nSelectedUnit = nLastActor = nLastTransport = 0;
    nSelectedBase = 0;
    nSelectedSlot = 0;
    ForgetGoneUnits();
    ShowMap(pGameData, true);
    SetupGame(pGameData, nullptr);
    ShowSpeedCtrl();
    // The speed control starts at turn 1 with the side that moves first: 1 if WhoseTurnFirst gives
    // 1, and 2 for any other value.
    if (pSpeedCtrl)
        pSpeedCtrl->SetSideAndTurn(pGameData->turn_history->WhoseTurnFirst() == 1 ? 1 : 2, 1);
    isExitingFromGame = 0;
    return 1;
}

} // namespace Windows
