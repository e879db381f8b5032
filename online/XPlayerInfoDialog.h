#pragma once
// The player card: another player's public profile fetched from the game
// server (request 51) and laid out on a 512 x 400 card; "mb_email" offers
// to write to the player when the card has an address.

#include <list>
#include <memory>
#include <string>

#include "online/cache/XOnlineRecords.h"
#include "online/net/XOnlineRequests.h"
#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;
class XMultiLineCtrl;
class XTextProc;

class XPlayerInfoDialog : public XDialog {
public:
    static constexpr int WIDTH = 512, HEIGHT = 400;
    static constexpr int MIDDLES = 6;
    static constexpr unsigned long LABEL_COLOUR = 0;
    static constexpr unsigned long VALUE_COLOUR = 0xA00000;

    // Fetches the card of the player's name (bytes 0-31) and lays it out;
    // a failed exchange leaves only the pictures and "mt_OK".
    explicit XPlayerInfoDialog(const PLAYER5_RECORD& player);
    ~XPlayerInfoDialog() override;

    const char* GetWindowClassName() override { return "XPlayerInfoDialog"; }
    int onSendMail();
    int onOk();
    // Any key is onOk.
    int onAnyKeyDown() override;
    int onDraw() override;
    // Centred on the screen.
    int onResize() override;

    // True when the card was read.
    bool HasCard() const { return bCard; }

    enComplexSprite* pTop = nullptr;
    std::list<enComplexSprite*> lstMiddle;
    enComplexSprite* pBottom = nullptr;
    char email[256] = {};

private:
    void layOut(const PLAYER5_RECORD& player, const PLAYER_CARD& card);
    void addText(int x, int y, const char* text, unsigned long colour);
    void addMarkup(int x, int y, int w, int h, const std::string& markup);

    bool bCard = false;
    std::list<std::unique_ptr<XTextProc>> markups;
};

} // namespace Windows
