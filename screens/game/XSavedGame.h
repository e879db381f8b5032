#pragma once
// The saved-game file: one packet whose records hold the camera, the
// scenario, the side on screen, the starting countries, the histories, the
// computer player's memory, the phase and, in campaigns, the campaign's
// progress file. This is the one reader and writer of the format; the game
// screen and the front end's load menu both go through it.
//
//   SAVED_GAME game;
//   std::string why;
//   switch (XSavedGame::Read("savegame/mine.svg", game, &why)) {
//   case XSavedGame::READ_OK: ...            // every record present and checked
//   case XSavedGame::READ_CANT_OPEN: ...     // no such file, or unreadable
//   case XSavedGame::READ_REFUSED: ...       // damaged; why says where
//   }
//
// Read takes the whole file into memory (at most MAX_FILE_SIZE bytes) and
// checks every record's type and length before it hands anything out, so a
// caller can refuse a damaged file before it touches a running game.

#include <cstdint>
#include <string>
#include <vector>

namespace Windows {

class XPacket;
class XStream;

struct SAVED_GAME {
    static const int PATH_SIZE = 256;   // script and mission: 255 characters
    static const int NAME_SIZE = 32;    // hot-seat names: 31 characters

    // The camera's world transform, row by row.
    float camera[16] = {};
    char script[PATH_SIZE] = {};
    int race = 0;                       // of the side on screen
    int game_type = 0;                  // GAME_TYPE bits
    std::vector<char> countries;        // the list the game started from
    std::vector<char> game_history;     // the side on screen's finished turns
    std::vector<char> turn_history;     // its turn in progress
    // Hot seat, while the humans have not finished their first turn: the
    // other side's game history.
    bool has_other_history = false;
    std::vector<char> other_history;
    char name1[NAME_SIZE] = {};         // hot seat: the two players
    char name2[NAME_SIZE] = {};
    std::vector<char> ai_state;         // not hot seat: the computer player
    int phase = 0;
    int start_phase = 0;
    char mission[PATH_SIZE] = {};       // campaigns: the mission file's name
    int disclosed = 0;                  // disclosures this turn
    std::vector<char> campaign;         // campaigns: the progress file
    bool has_ai_level = false;          // not hot seat; older files lack it
    int ai_level = 1;

    bool IsHotSeat() const;
    bool IsCampaign() const;
};

class XSavedGame {
public:
    // Files larger than this are refused unread.
    static const int MAX_FILE_SIZE = 64 * 1024 * 1024;
    // The first camera value that stands for the default view.
    static const float DEFAULT_CAMERA_MARK;

    enum READ_RESULT {
        READ_OK = 0,
        READ_CANT_OPEN,
        READ_REFUSED,
    };

    // Reads and checks a whole saved game. On anything but READ_OK, out is
    // left in an unspecified state and why (when given) says what was wrong.
    static READ_RESULT Read(const char* path, SAVED_GAME& out, std::string* why);
    // The same from a stream holding a saved game's bytes.
    static READ_RESULT Parse(XStream* s, SAVED_GAME& out, std::string* why);

    // Appends the records of the game to the packet, in file order, and a
    // last one: a check sum of them that Read checks (where a file has it).
    static void Pack(const SAVED_GAME& game, XPacket& packet);
    // FNV-1a over the packet's stream form: the check sum that ends a
    // saved game or a replay, telling a file changed after it was written.
    static uint64_t CheckSumOf(XPacket& records);
    // Writes the packet's stream form through a temporary file renamed
    // over path; false (logged) when the file cannot be written whole,
    // and then an old file at path is left as it was.
    static bool WritePacket(const char* path, XPacket& packet);

    // A mission file name a campaign game may name: one plain file name
    // (no folder, not "." or "..") holding ".msn". The progress file it
    // stands for is "./scenarios/campaign/" + the name with ".msn" made
    // ".st"; empty for a name that is not allowed.
    static bool IsMissionName(const char* name);
    // A scenario script a saved game may name: one plain file name in
    // "scenarios" or its "campaign", "train" or "net" folder, with or
    // without a leading "./" (a doubled '/' after a folder is taken).
    static bool IsScriptPath(const char* path);
    static std::string ProgressFilePath(const char* mission);
};

} // namespace Windows
