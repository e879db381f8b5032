// The lobby's game actions: opening a game, writing its replay, repairing
// its local copy.

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Shared/Elements/UserFolders.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScriptParser.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/XAvailGameCtrl.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XClientStorage_files.h"
#include "ui/XFileDialog.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

const unsigned REPLAY_DIALOG_FLAGS = 22;
const char REPLAY_EXTENSION[] = ".rep";
const int PROGRESS_TYPE = 1;

// The script of a game's scenario, "./scenarios/net/<name>.scn"; "" when
// the name from the server is not one plain file name.
std::string scenarioPath(const char* name)
{
    // Separators and ".." are refused so that the name cannot lead out of the folder. The name
    // "coast" gives "./scenarios/net/coast.scn".
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, ".."))
        return std::string();
    return std::string("./scenarios/net/") + name + ".scn";
}

void message(const char* key)
{
    XStdDialog::Show(STDDT_MESSAGE, XWin::GetString(key));
}

std::vector<char> bytesOf(XMemoryStream& s)
{
    std::vector<char> out(s.Size() > 0 ? size_t(s.Size()) : 0);
    // Writing leaves the stream's position at its end, so it is rewound first. An empty stream
    // gives an empty vector and is not read.
    s.Seek(0, SM_BEGIN);
    if (!out.empty())
        s.Read(out.data(), int(out.size()));
    return out;
}

void packInt(XPacket& p, int value)
{
    unsigned char bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    p.PackData(PACKET_INT, bytes, sizeof bytes);
}

void packString(XPacket& p, const char* text)
{
    // The terminating zero is packed too: "deathmatch" takes 11 bytes.
    p.PackData(PACKET_STRING, text, int(std::strlen(text)) + 1);
}

// The game's country list from the cache; false when it cannot be read.
bool restoreCountries(int id, XCountryList* countries)
{
    XMemoryStream stored;
    if (!XClientStorage::RestoreCountryList(id, &stored))
        return false;
    stored.Seek(0, SM_BEGIN);
    return countries->Restore(&stored) != 0;
}

} // namespace

void XLobbyMenu::openBroken(int id)
{
    // The cached game is deleted before the message, so it is already gone while the player reads
    // it.
    XClientStorage::Destroy(id);
    message("warning_080");
}

int XLobbyMenu::onOpenGame()
{
    XAvailGameCtrlItem* item = GetSelected();
    // The checks made for the Play button are repeated here, because Enter, Space and the list's
    // own onOpen reach this method without that button.
    if (!item || item->kind != XAvailGameCtrlItem::GAME || nState != BMS_CURRENT)
        return 0;
    // A copy, since the list item may disappear before the last use of the record.
    const GAME_RECORD g = item->game;
    const char* me = XOnlineHost::Me();
    if (lobby::OpponentState(g, me) == GPS_SURRENDERED || XClientStorage::GetOutPack(g.id, nullptr))
        return 0;
    std::string path = scenarioPath(g.scenario);
    if (path.empty()) {
        XSmartLog::WriteError("Game %d names no plain scenario file; it is not opened", g.id);
        message("lan_bad_scenario");
        return 0;
    }
    XOnlineHost* host = XOnlineHost::Get("opening an online game");
    if (!host)
        return 0;

    XPtr<XWin> keep = this;
    // Declared outside the try block so that the handler below can still end a controller that was
    // made before the exception.
    XPtr<XWin> controller;
    try {
        auto countries = std::make_unique<XCountryList>();
        if (!restoreCountries(g.id, countries.get()))
            return 0;
        // From here on each way out hides the progress bar, except the one that starts the game.
        ShowProgressBar(PROGRESS_TYPE, nullptr);
        controller = host->MakeController();
        if (!controller) {
            HideProgressBar();
            return 0;
        }
        UpdateProgressBar(10);
        // The first player has side 0, the second side 1.
        const int side = lobby::IsFirst(g, me) ? 0 : 1;
        auto model = std::make_unique<XGameData>(side, path.data(), GT_ONLINE, g.id, PT_HUMAN, countries.get(), true,
                                                 true);
        if (model->IsValid()) {
            // The lobby leaves the screen before the game runs, and keep holds the object
            // meanwhile. release() gives up the model's ownership to RunGame; until then an
            // exception would still destroy it.
            Remove();
            host->RunGame(controller.get(), model.release());
            return 0;
        }
        // The model is destroyed before the cached game it was built from is deleted.
        model.reset();
        HideProgressBar();
        XClientStorage::Destroy(g.id);
        message("warning_080");
        controller->Invalidate();
        host->BeginMenuDemo();
    } catch (const std::exception&) {
        XSmartLog::WriteError("Game [%d] appears broken and should be repaired", g.id);
        HideProgressBar();
        // Only a controller that is still valid and was not yet put into a window is ended here.
        if (controller && controller->isValid && !controller->parent)
            controller->Invalidate();
        openBroken(g.id);
    }
    return 0;
}

bool XLobbyMenu::WriteReplay(const GAME_RECORD& g, const char* name)
{
    XCountryList countries;
    const std::string path = scenarioPath(g.scenario);
    XScriptParser parser;
    // All of this is checked before the output file is touched, so a failure here leaves an
    // existing replay as it was.
    if (!name || !*name || !restoreCountries(g.id, &countries) || path.empty() || !parser.OpenScript(path.c_str()))
        return false;
    const char* map = parser.GetMapInfo();
    XMemoryStream countryBytes;
    countries.Store(&countryBytes);
    XMemoryStream history;
    XClientStorage::RestoreHistory(g.id, &history);
    const std::vector<char> c = bytesOf(countryBytes);
    const std::vector<char> h = bytesOf(history);
    XPacket p;
    // The order of these calls is the order of the fields in the file, so code that reads replays
    // depends on it.
    packInt(p, 2);                 // the script kind of a deathmatch
    packString(p, "deathmatch");
    packString(p, map ? map : "");
    packInt(p, 1);                 // recorded by the first player's side
    p.PackData(PACKET_BLOCK, c.data(), int(c.size()));
    // A game with no stored moves yields a block of length 0.
    p.PackData(PACKET_BLOCK, h.data(), int(h.size()));
    packString(p, g.player1);
    packString(p, g.player2);
    std::string file = name;
    // "duel" becomes "duel.rep", while "duel.rep" stays as it is.
    if (file.find(REPLAY_EXTENSION) == std::string::npos)
        file += REPLAY_EXTENSION;
    if (!ClientFiles::WriteReplacing(file, [&](XStream* s) { return p.PackToStream(s); })) {
        XSmartLog::WriteError("Can't write the replay %s of game %d", file.c_str(), g.id);
        return false;
    }
    return true;
}

int XLobbyMenu::onCreateReplay()
{
    XAvailGameCtrlItem* item = GetSelected();
    if (!item || item->kind != XAvailGameCtrlItem::GAME)
        return 0;
    // A copy again: the dialog is modal, and a refill of the list during its run would drop the
    // item.
    const GAME_RECORD g = item->game;
    {
        // Nothing is asked for a game whose scenario or countries are not here.
        XCountryList countries;
        XScriptParser parser;
        const std::string path = scenarioPath(g.scenario);
        if (!restoreCountries(g.id, &countries) || path.empty() || !parser.OpenScript(path.c_str()))
            return 0;
    }
    XPtr<XWin> keep = this;
    auto* dialog = new XFileDialog("*.*", ReplaysFolder().c_str(), REPLAY_DIALOG_FLAGS);
    char name[XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 8] = {};
    // The dialog is run with false and invalidated by hand afterwards, because the chosen name
    // still has to be read from it. Cancelling skips the writing without a message.
    const bool chosen = dialog->DoModal(false) == 0 && dialog->GetSelectedFileName(name, sizeof name);
    dialog->Invalidate();
    if (chosen && !WriteReplay(g, name))
        message("replay_write_failed");
    // Focus returns to the lobby only if it is still valid after the dialog.
    if (isValid)
        ChangeFocus(this);
    return 0;
}

int XLobbyMenu::onRepairGame()
{
    XAvailGameCtrlItem* item = GetSelected();
    if (!item || item->kind != XAvailGameCtrlItem::GAME)
        return 0;
    // The local copy is deleted first, so the refresh starts without it. The item is not used
    // after this, since the refresh refills the list.
    XClientStorage::Destroy(item->game.id);
    return onRefresh();
}

} // namespace Windows
