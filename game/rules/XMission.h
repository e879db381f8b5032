#pragma once
// A campaign: a mission file naming an ordered series of scenario steps, and
// in the user's data folder a progress file of which steps have been won.
//
// Progress file (".st"), 32-bit little-endian integers:
//   0      step count n
//   4      n flags, step 1 first: 0 not won yet, 1 won
//   4+4n   anything further is kept as it is when a step is marked

#include <memory>

#include "game/rules/XCountry.h"

namespace Windows {

class XScriptParser;

class XMission {
public:
    static const int MAX_PATH_LENGTH = 259;
    static const int MAX_STEPS = 9;

    XMission();
    ~XMission();
    XMission(const XMission&) = delete;
    XMission& operator=(const XMission&) = delete;

    // The campaign folder; longer paths are cut to MAX_PATH_LENGTH.
    void SetPath(const char* folder);
    const char* GetPath() const { return m_chPath; }

    // Reads the mission file: its step count and step names. False when the
    // file cannot be read or its steps are unusable.
    bool Load(const char* missionPath);
    // The STAGES count of a mission file without loading it: -1 when it is
    // no mission or has no count, 0 when it cannot be read.
    static int GetNumberOfSteps(const char* missionPath);
    // The scenario file of a step (from 0), null beyond the last; valid
    // until the next call.
    const char* GetNameForScenarioNumber(int step);

    // Writes a progress file of the loaded mission's step count, none won.
    bool CreateNewFile(const char* progressPath);
    // Reads the loaded mission's progress file (CampaignProgressPath of its
    // name with ".st"), making a fresh one when there is none. A file whose count differs is never repaired.
    bool LoadMissionState();
    // The first step (from 0) not yet won; the step count when all are.
    int GetCurrentScenario() const;
    // Marks step (from 1) as won; a step out of range rewrites the file as it
    // was. The file is replaced whole or not at all.
    static bool SaveMissionState(const char* progressPath, int step);

    int GetStepCount() const { return m_nSteps; }
    const char* GetMissionName() const { return m_chName; }
    // Stays empty; the front end copies it into a step's country table.
    XCountryList& GetCountryList() { return m_countries; }

    // A bare file name for the campaign folder: not empty, no path
    // separators, no "..".
    static bool IsPlainFileName(const char* name);

private:
    bool ReadFlags(const char* progressPath);

    char m_chPath[MAX_PATH_LENGTH + 1];
    char m_chName[MAX_PATH_LENGTH + 1];
    int m_nSteps = 0;
    std::unique_ptr<XScriptParser> m_pParser;
    // Read from the progress file; no table until a load succeeds.
    int m_nScenarios = 0;
    std::unique_ptr<int[]> m_pScnComplete;
    XCountryList m_countries;
};

} // namespace Windows
