// The score file "complete.bin" and the folder listings with their marks.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <strings.h>

#include "Shared/Elements/FileSearch.h"
#include "Shared/Elements/UserFolders.h"
#include "game/rules/XScriptParser.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "screens/frontend/XScenarioList.h"

namespace Windows {

int XScenarioList::nSumScore = 0;

namespace {

const char SCORE_FILE[] = "complete.bin";
// Compared as a whole string, closing slash included. A path spelled otherwise is listed as an
// ordinary folder of ".scn" scripts.
const char CAMPAIGN_FOLDER[] = "./scenarios/campaign/";
const char TRAINING_FOLDER[] = "./scenarios/train/";
const int CAMPAIGN_SCRIPT = 3;
// The lowest score that gets the second picture, "8508.tga".
const int OLD_SCORE = 25;

const unsigned char MAGIC[8] = {'K', 'O', 'R', 'V', 'P', 'A', 'S', 'C'};

template <size_t N>
void setText(char (&field)[N], const char* text)
{
    // Clearing the whole field first and copying at most N - 1 characters keeps a closing zero in
    // place. A null text leaves the field empty.
    std::memset(field, 0, N);
    if (text)
        std::memcpy(field, text, strnlen(text, N - 1));
}

// A text field of a record: up to its first zero, never past the field.
template <size_t N>
bool readText(XByteReader& in, char (&field)[N], size_t size)
{
    std::memset(field, 0, N);
    // Takes the full size from the reader even when the text is shorter or gets cut, so the next
    // field starts at the right byte. An old 260-byte title thus fits a 256-byte field, cut to 255
    // characters.
    const unsigned char* bytes = in.Take(size);
    if (!bytes)
        return false;
    const size_t n = std::min(strnlen(reinterpret_cast<const char*>(bytes), size), N - 1);
    std::memcpy(field, bytes, n);
    return true;
}

bool isTrainingTitle(const char* title, const std::list<SORTED_SCENARIO>* training)
{
    // Without a list no title counts as training, and each record of an old file then gets
    // OLD_SCORE.
    if (!training)
        return false;
    for (const SORTED_SCENARIO& entry : *training)
        if (entry.title == title)
            return true;
    return false;
}

// The player's scores, kept in the user's data folder.
std::string scoreFile()
{
    return UserFilePath(SCORE_FILE);
}

bool readWholeFile(const char* path, std::string* bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bytes->clear();
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->append(buffer, n);
    // Must be asked before the file is closed. A read that broke off reports failure, so a partial
    // file is not parsed as if it were whole.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

} // namespace

bool XScenarioList::ParseRecords(const std::string& bytes, std::vector<COMPLETE_SCENARIO>* records, bool* old,
                                 const std::list<SORTED_SCENARIO>* training)
{
    records->clear();
    *old = false;
    // An empty file is valid and holds no records. It is not flagged as old, so ReadRecords does
    // not write it back.
    if (bytes.empty())
        return true;
    XByteReader in(bytes.data(), bytes.size());
    int32_t version = 0;
    if (in.NextIs(MAGIC, sizeof MAGIC) && in.Skip(sizeof MAGIC) && in.I32BE(version) && version == VERSION) {
        // A whole record is known to remain, 256 + 256 + 4 + 4 = 520 bytes, so the four reads
        // below need no checks. Their order is the layout of the file and must match
        // FormatRecords.
        while (in.Remaining() >= size_t(RECORD_SIZE)) {
            COMPLETE_SCENARIO record{};
            readText(in, record.title, sizeof record.title);
            readText(in, record.campaign, sizeof record.campaign);
            in.I32BE(record.score);
            in.I32BE(record.reserved);
            records->push_back(record);
        }
        if (in.Remaining() != 0)
            XSmartLog::WriteWarning("%s: %zu bytes after the last whole record are left out", SCORE_FILE,
                                    in.Remaining());
        return true;
    }
    // The older kind: bare titles of 260 bytes; a short last one counts
    // with what it holds.
    *old = true;
    // A new reader starts again at the first byte, since the header test may have moved the other
    // one.
    XByteReader titles(bytes.data(), bytes.size());
    while (titles.Remaining() > 0) {
        // A file of 600 bytes gives titles of 260, 260 and 80 bytes. A short tail that starts with
        // a zero holds no title and ends the loop.
        const size_t size = std::min(titles.Remaining(), size_t(OLD_RECORD_SIZE));
        COMPLETE_SCENARIO record{};
        readText(titles, record.title, size);
        if (record.title[0] == '\0' && size < size_t(OLD_RECORD_SIZE))
            break;
        record.score = isTrainingTitle(record.title, training) ? 0 : OLD_SCORE;
        record.reserved = -1;
        records->push_back(record);
    }
    return true;
}

std::string XScenarioList::FormatRecords(const std::vector<COMPLETE_SCENARIO>& records)
{
    // The size is fixed up front, so two records make 12 + 2 x 520 = 1052 bytes. Any field added
    // to a record must also change RECORD_SIZE.
    std::string bytes(HEADER_SIZE + records.size() * RECORD_SIZE, '\0');
    XByteWriter out(bytes.data(), bytes.size());
    out.Bytes(MAGIC, sizeof MAGIC);
    out.I32BE(VERSION);
    for (const COMPLETE_SCENARIO& record : records) {
        // The texts go through zeroed buffers, so whatever lies behind a text's closing zero in
        // memory does not reach the file.
        char title[sizeof record.title] = {};
        char campaign[sizeof record.campaign] = {};
        std::memcpy(title, record.title, strnlen(record.title, sizeof title - 1));
        std::memcpy(campaign, record.campaign, strnlen(record.campaign, sizeof campaign - 1));
        out.Bytes(title, sizeof title);
        out.Bytes(campaign, sizeof campaign);
        out.I32BE(record.score);
        out.I32BE(record.reserved);
    }
    return bytes;
}

bool XScenarioList::WriteRecords(const std::vector<COMPLETE_SCENARIO>& records)
{
    const std::string bytes = FormatRecords(records);
    const std::string path = scoreFile();
    // The bytes go to a file beside the real one, which is replaced only by the rename at the end.
    // A failure before that leaves the old scores as they were.
    const std::string temp = path + ".writing";
    // A new data folder may not be made yet.
    std::error_code ignored;
    // The error is ignored here because a folder that could not be made shows up as a failed open
    // just below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        XSmartLog::WriteError("%s cannot be written", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes the buffered bytes, so a full disk may show only here. The close runs even
    // after a short write, which keeps the handle from leaking.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        XSmartLog::WriteError("%s cannot be written", path.c_str());
        return false;
    }
    return true;
}

bool XScenarioList::ReadRecords(std::vector<COMPLETE_SCENARIO>* records, const std::list<SORTED_SCENARIO>* training)
{
    records->clear();
    std::string bytes;
    if (!readWholeFile(scoreFile().c_str(), &bytes))
        return false;
    bool old = false;
    ParseRecords(bytes, records, &old, training);
    // The result of writing back is not needed: if it fails, the old file stays, the converted
    // records still serve this call, and the next read converts again.
    if (old)
        WriteRecords(*records);
    return true;
}

void XScenarioList::GetSortedList(const char* folder, std::list<SORTED_SCENARIO>* out)
{
    out->clear();
    if (!folder)
        return;
    const bool campaigns = std::strcmp(folder, CAMPAIGN_FOLDER) == 0;
    const bool trainingFolder = std::strcmp(folder, TRAINING_FOLDER) == 0;
    std::string base = folder;
    if (!base.empty() && base.back() != '/' && base.back() != '\\')
        base += '/';
    // Entries found before an exception stay in the list, and the scores are still read and
    // matched below.
    try {
        Quorvel::FileSearch search;
        search.start((base + (campaigns ? "*.msn" : "*.scn")).c_str());
        Quorvel::FileSearchResult found{};
        while (search.next(&found)) {
            if (found.isFolder)
                continue;
            XScriptParser parser;
            // A script that does not open is left out of the list.
            if (!parser.OpenScript((base + found.name).c_str()))
                continue;
            SORTED_SCENARIO entry;
            entry.file = found.name;
            const char* title = parser.GetScenarioTitle();
            // Cut to 255 characters, the most a record's title field holds, so that a long title
            // still equals its record below.
            entry.title = std::string(title && *title ? title : found.name).substr(0, 255);
            entry.difficulty = parser.GetDifficulty();
            entry.duration = parser.GetDuration();
            out->push_front(entry);
        }
    } catch (const std::exception&) {
        // A folder that cannot be read lists nothing.
    }

    nSumScore = 0;
    std::vector<COMPLETE_SCENARIO> records;
    // The entries must be gathered before this call: for the training folder their titles decide
    // which records of an old file score 0. A missing file simply leaves no records.
    ReadRecords(&records, trainingFolder ? out : nullptr);
    long long sum = 0;
    for (const COMPLETE_SCENARIO& record : records)
        sum += record.score;
    // Summed in 64 bits and clamped, so large scores cannot wrap around in the int.
    nSumScore = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));

    out->sort([](const SORTED_SCENARIO& a, const SORTED_SCENARIO& b) {
        if (a.difficulty != b.difficulty)
            return a.difficulty < b.difficulty;
        if (a.duration != b.duration)
            return a.duration < b.duration;
        return strcasecmp(a.title.c_str(), b.title.c_str()) < 0;
    });
    for (SORTED_SCENARIO& entry : *out) {
        entry.completed = false;
        entry.score = 0;
        for (const COMPLETE_SCENARIO& record : records) {
            // Only the title is compared, not the folder, so scenarios that share a title share
            // one record and its mark.
            if (entry.title == record.title) {
                entry.completed = true;
                entry.score = record.score;
                break;
            }
        }
    }
}

int XScenarioList::ComputeScore(int standard, int turnsNumber, float lostRatio, int aiLevel, int turns, float ratio)
{
    // Level 3 gives the factor 1.0, level 2 gives 0.8 and level 1 gives 0.6.
    const float level = 1.0f - 0.2f * float(3 - aiLevel);
    // The + 1 and the lower bounds of 0 keep the divisor at 1 or more and the root's argument from
    // going negative.
    const float turnsRoot = std::sqrt(float(std::max(turnsNumber, 0)) / float(std::max(turns, 0) + 1));
    // A script without a lost-ratio standard (0) scores on turns alone.
    const float ratioRoot = lostRatio > 0.0f ? std::sqrt(std::max(ratio, 0.0f) / lostRatio) : 1.0f;
    // With standard 100, level 3, turnsNumber 36, turns 8, ratio 1 and lostRatio 4 this is 100 x 1
    // x sqrt(36 / 9) x sqrt(1 / 4) = 100.
    const float score = float(standard) * level * turnsRoot * ratioRoot;
    XSmartLog::WriteDebug("===============================================");
    XSmartLog::WriteDebug("SCORE: turns[%d], ratio[%f]", turns + 1, double(ratio));
    XSmartLog::WriteDebug("SCORE: turns %f%%", double(turnsRoot * 100.0f));
    XSmartLog::WriteDebug("SCORE: ration %f%%", double(ratioRoot * 100.0f));
    int result = 0;
    // Converting a float outside the int range is undefined. The bound 2147483520 is the largest
    // float below 2^31, and an infinite or NaN product gives 0.
    if (std::isfinite(score))
        result = int(std::clamp(score, -2147483520.0f, 2147483520.0f));
    XSmartLog::WriteDebug("SCORE overall: %d", result);
    XSmartLog::WriteDebug("===============================================");
    return result;
}

int XScenarioList::MarkAsCompleted(const char* script, float ratio, int turns, const char* campaign, bool training)
{
    XScriptParser parser;
    if (!script || !parser.OpenScript(script)) {
        XSmartLog::WriteError("The won script %s cannot be opened", script ? script : "");
        return -1;
    }
    const char* scriptTitle = parser.GetScenarioTitle();
    char title[256] = {};
    setText(title, scriptTitle ? scriptTitle : "");
    const bool isCampaign = parser.GetScriptType() == CAMPAIGN_SCRIPT;
    const bool step = campaign && *campaign;

    std::vector<COMPLETE_SCENARIO> records;
    {
        std::list<SORTED_SCENARIO> trainingList;
        // The listing supplies the training titles in case an old file has to be converted. It
        // also sets nSumScore, which therefore holds the total from before this win until the next
        // listing.
        GetSortedList(TRAINING_FOLDER, &trainingList);
        ReadRecords(&records, &trainingList);
    }

    int score = 0;
    // A campaign has no formula of its own: steps recorded under its title with 40 and 35 give 75.
    // The steps must be recorded before the campaign is.
    if (isCampaign) {
        long long sum = 0;
        for (const COMPLETE_SCENARIO& record : records)
            if (std::strcmp(record.campaign, title) == 0)
                sum += record.score;
        score = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    } else {
        score = ComputeScore(parser.GetScoreStandard(), parser.GetScoreTurnsNumber(), parser.GetScoreLostRatio(),
                             enVuzazuProfile::GetInt("misc", "AILevel", 1), turns, ratio);
    }

    auto found = std::find_if(records.begin(), records.end(),
                              [&](const COMPLETE_SCENARIO& r) { return std::strcmp(r.title, title) == 0; });
    if (found != records.end()) {
        // A campaign step takes the newest score even when it is lower, so the campaign's sum
        // follows the latest run. A single scenario keeps its best score, and training and
        // campaign records stay as first written.
        if (step) {
            found->score = score;
            WriteRecords(records);
        } else if (!training && !isCampaign && score > found->score) {
            found->score = score;
            WriteRecords(records);
        }
    } else {
        COMPLETE_SCENARIO record{};
        setText(record.title, title);
        setText(record.campaign, step ? campaign : "");
        // Training is stored as 0 so that it adds nothing to the overall score, yet the caller
        // still gets the computed score back.
        record.score = training ? 0 : score;
        record.reserved = -1;
        records.push_back(record);
        WriteRecords(records);
    }
    return score;
}

} // namespace Windows
