#pragma once
// The replay file: one packet holding the scenario's script kind and
// title, the map, the recording side's race, the starting countries, the
// whole history and, when known, the two players' names. This is the one
// reader and writer of the format on the game screen.
//
//   REPLAY_DATA replay;
//   std::string why;
//   if (XReplayFile::Read(path, replay, &why) != XReplayFile::READ_OK) ...
//
// Read takes the whole file into memory (at most MAX_FILE_SIZE bytes) and
// checks every record's type and length before it hands anything out.

#include <string>
#include <vector>

namespace Windows {

class XPacket;
class XStream;

struct REPLAY_DATA {
    static const int TEXT_SIZE = 256;
    static const int NAME_SIZE = 32;

    int script_kind = 0;            // 2: deathmatch
    char title[TEXT_SIZE] = {};
    char map[TEXT_SIZE] = {};
    int race = 0;                   // of the side that recorded the game
    std::vector<char> countries;
    std::vector<char> history;      // the game history, then the turn history
    bool has_names = false;
    char aliens_name[NAME_SIZE] = {};
    char humans_name[NAME_SIZE] = {};
};

class XReplayFile {
public:
    static const int MAX_FILE_SIZE = 64 * 1024 * 1024;

    enum READ_RESULT {
        READ_OK = 0,
        READ_CANT_OPEN,
        READ_REFUSED,
    };

    static READ_RESULT Read(const char* path, REPLAY_DATA& out, std::string* why);
    static READ_RESULT Parse(XStream* s, REPLAY_DATA& out, std::string* why);
    // The records, then a check sum of them that Parse checks (where a
    // file has it).
    static void Pack(const REPLAY_DATA& replay, XPacket& packet);
    // Through a temporary file renamed over path; false (logged) when the
    // file cannot be written whole.
    static bool Write(const char* path, const REPLAY_DATA& replay);

private:
    static const int CHECK_SUM_BYTES = 8;
    static void PackRecords(const REPLAY_DATA& replay, XPacket& packet);
    static std::vector<char> CheckSum(const REPLAY_DATA& replay);
};

} // namespace Windows
