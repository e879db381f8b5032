#include "game/rules/XMission.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Shared/Elements/PathConv.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/UserFolders.h"
#include "game/rules/XScriptParser.h"
#include "include/stream.h"

namespace Windows {

namespace {

#define MISSION_REPORT(e) QV_assert_failed(e, "mission", __LINE__)

const char MISSION_EXT[] = ".msn";
const char STATE_EXT[] = ".st";

// A file stream that can push its bytes to the disk before the rename makes
// them the file's content.
class SyncedFile : public XFileStream {
public:
    int Sync() { return m_file && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0; }
};

// Replaces path with the stream's whole content through a temporary file in
// the same folder, so a failure leaves the old file as it was.
bool ReplaceFile(const char* path, XMemoryStream& content)
{
    std::string target(path);
    std::string temp = target + ".tmp";
    SyncedFile file;
    if (!file.Open(temp.c_str(), XFS_WRITE))
        return false;
    bool ok = content.CopyTo(&file) && file.Sync();
    ok = file.Close() && ok;
    winToMacPathCW(temp);
    winToMacPathCW(target);
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    return false;
}

bool HasMissionExt(const char* path)
{
    return path && std::strstr(path, MISSION_EXT) != nullptr;
}

} // namespace

XMission::XMission()
{
    m_chPath[0] = 0;
    m_chName[0] = 0;
}

XMission::~XMission() = default;

void XMission::SetPath(const char* folder)
{
    std::snprintf(m_chPath, sizeof(m_chPath), "%s", folder ? folder : "");
}

bool XMission::IsPlainFileName(const char* name)
{
    if (!name || !*name)
        return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

bool XMission::Load(const char* missionPath)
{
    if (!HasMissionExt(missionPath))
        MISSION_REPORT("result");
    m_pParser = std::make_unique<XScriptParser>();
    if (!missionPath || !m_pParser->OpenScript(missionPath))
        return false;
    // The steps index fixed tables and name the scripts the front end opens:
    // a mission whose steps cannot be used is not loaded.
    m_nSteps = m_pParser->GetScenariosInMission();
    if (!(m_nSteps > 0 && m_nSteps <= MAX_STEPS)) {
        MISSION_REPORT("nSteps < 10 && nSteps > 0");
        return false;
    }
    if (m_pParser->MakeScenariosNameTable() != m_nSteps) {
        MISSION_REPORT("n == nSteps");
        return false;
    }
    if (std::strlen(missionPath) > MAX_PATH_LENGTH) {
        MISSION_REPORT("strlen(name) < _MAX_PATH");
        return false;
    }
    std::snprintf(m_chName, sizeof(m_chName), "%s", missionPath);
    return true;
}

int XMission::GetNumberOfSteps(const char* missionPath)
{
    if (!HasMissionExt(missionPath))
        MISSION_REPORT("result");
    XScriptParser parser;
    if (!missionPath || !parser.OpenScript(missionPath))
        return 0;
    return parser.GetScenariosInMission();
}

const char* XMission::GetNameForScenarioNumber(int step)
{
    return m_pParser ? m_pParser->GetStepNames().Get(step) : nullptr;
}

bool XMission::CreateNewFile(const char* progressPath)
{
    if (!progressPath)
        return false;
    // The progress folder of a new data folder may not be made yet.
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(progressPath).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    XMemoryStream content;
    bool ok = WriteLE32(&content, m_nSteps);
    for (int i = 0; ok && i < m_nSteps; ++i)
        ok = WriteLE32(&content, 0);
    return ok && ReplaceFile(progressPath, content);
}

bool XMission::LoadMissionState()
{
    if (!m_chName[0])
        return false;
    const char* ext = std::strstr(m_chName, MISSION_EXT);
    if (!ext) {
        MISSION_REPORT("msn");
        return false;
    }
    // The mission is the game's data; its progress is the player's, kept in
    // the data folder under the mission's own name.
    const std::string stem(m_chName, static_cast<size_t>(ext - m_chName));
    const size_t slash = stem.find_last_of("/\\");
    const std::string progress =
        CampaignProgressPath((slash == std::string::npos ? stem : stem.substr(slash + 1)) + STATE_EXT);
    if (!ReadFlags(progress.c_str()))
        return false;
    // A finished campaign starts over on disk; the flags read stay here.
    if (GetCurrentScenario() == m_nScenarios)
        return CreateNewFile(progress.c_str());
    return true;
}

bool XMission::ReadFlags(const char* progressPath)
{
    XFileStream file;
    if (!file.Open(progressPath, XFS_READ)) {
        if (!CreateNewFile(progressPath) || !file.Open(progressPath, XFS_READ))
            return false;
    }
    int32_t count = 0;
    if (!ReadLE32(&file, count)) {
        file.Close();
        CreateNewFile(progressPath);
        return false;
    }
    if (count != m_nSteps || count == 0) {
        MISSION_REPORT("0");
        return false;
    }
    std::unique_ptr<int[]> flags(new int[static_cast<size_t>(count)]);
    for (int i = 0; i < count; ++i) {
        int32_t flag = 0;
        if (!ReadLE32(&file, flag))
            return false;
        flags[i] = flag;
    }
    m_nScenarios = count;
    m_pScnComplete = std::move(flags);
    return true;
}

int XMission::GetCurrentScenario() const
{
    if (!m_pScnComplete) {
        MISSION_REPORT("scn_complete");
        return 0;
    }
    if (m_nScenarios == 0)
        MISSION_REPORT("nScenarios");
    int i = 0;
    while (i < m_nScenarios && m_pScnComplete[i] != 0)
        ++i;
    return i;
}

bool XMission::SaveMissionState(const char* progressPath, int step)
{
    XMemoryStream content;
    {
        XFileStream file;
        int32_t count = 0;
        if (!progressPath || !file.Open(progressPath, XFS_READ) || !ReadLE32(&file, count))
            return false;
        if (!WriteLE32(&content, count))
            return false;
        // A count larger than the file ends in a failed read below.
        for (int i = 1; i <= count; ++i) {
            int32_t flag = 0;
            if (!ReadLE32(&file, flag) || !WriteLE32(&content, i == step ? 1 : flag))
                return false;
        }
        char byte = 0;
        while (file.Read(&byte, 1)) {
            if (!content.Write(&byte, 1))
                return false;
        }
    }
    return ReplaceFile(progressPath, content);
}

} // namespace Windows
