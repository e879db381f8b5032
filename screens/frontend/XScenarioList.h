#pragma once
// The list of the scenarios of one folder with their completion marks and
// scores, and the owner of the score file "complete.bin" (in the resources
// folder): a header "KORV" "PASC" 2 and records of 520 bytes (scenario
// title 256, campaign title 256, score, reserved -1), every integer
// big-endian. A file of the older kind, bare 260-byte titles, is converted
// on its first read.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "include/Functor.h"
#include "ui/XItems.h"
#include "ui/XSimpleListCtrl.h"

namespace Windows {

class XTextCtrl;

struct COMPLETE_SCENARIO {
    char title[256];     // the script's title, or its file name
    char campaign[256];  // a campaign step's campaign title; empty otherwise
    int score;
    int reserved;        // -1
};

// One entry of a folder listing.
struct SORTED_SCENARIO {
    std::string file;
    std::string title;   // at most 255 characters
    int difficulty = 0;
    int duration = 0;
    bool completed = false;
    int score = 0;
};

class XScenarioList : public XSimpleListCtrl {
public:
    static constexpr int RECORD_SIZE = 520;
    static constexpr int OLD_RECORD_SIZE = 260;
    static constexpr int HEADER_SIZE = 12;
    static constexpr int VERSION = 2;
    // The score a training folder's completed items carry, shown as 0.
    static constexpr int TRAINING_MARK = 7777777;

    XScenarioList(const char* folder, Functor1<int, XCtrlItem*> onSelect, Functor1<int, XCtrlItem*> onDoubleClick,
                  int height);
    ~XScenarioList() override;

    const char* GetWindowClassName() override { return "XScenarioList"; }

    // Refills the list from the folder (none: empty).
    void Refresh(const char* folder);
    // Hands the first item, if any, to the selection.
    void SelectDefault();
    // Selects the item of that file name and scrolls it into view; the
    // first item when no item has it.
    void SelectScenarioByName(const char* file);
    const std::string& GetFolder() const { return folder; }

    // The folder's scripts (".msn" in "./scenarios/campaign/", else
    // ".scn") that open, sorted by difficulty, duration and title (case
    // blind), each marked completed with the score of the first record of
    // its title. Sets nSumScore to the sum of every record's score.
    static void GetSortedList(const char* folder, std::list<SORTED_SCENARIO>* out);
    // Reads "complete.bin": false when it is missing or unreadable (then no
    // records). An old file is converted and written back first; a record
    // whose title is a training title then scores 0, the others 25.
    static bool ReadRecords(std::vector<COMPLETE_SCENARIO>* records,
                            const std::list<SORTED_SCENARIO>* training);
    // Replaces "complete.bin" with the header and the records, through a
    // temporary file; false when that fails.
    static bool WriteRecords(const std::vector<COMPLETE_SCENARIO>& records);
    // The records of a file's bytes; false for bytes of neither kind. old
    // tells which kind they were.
    static bool ParseRecords(const std::string& bytes, std::vector<COMPLETE_SCENARIO>* records, bool* old,
                             const std::list<SORTED_SCENARIO>* training);
    static std::string FormatRecords(const std::vector<COMPLETE_SCENARIO>& records);

    // The score of a won scenario: standard x (1 - 0.2 x (3 - level)) x
    // sqrt(turnsNumber / (turns + 1)) x sqrt(ratio / lostRatio), in single
    // precision, truncated. A lost ratio of 0 or less leaves the last
    // factor out; the result is always finite.
    static int ComputeScore(int standard, int turnsNumber, float lostRatio, int aiLevel, int turns, float ratio);
    // Records a won game and answers its score (a campaign: the sum of its
    // steps' scores). -1 when the script does not open.
    static int MarkAsCompleted(const char* script, float ratio, int turns, const char* campaign, bool training);

    // The sum of every recorded score, as of the last folder listing.
    static int nSumScore;

    Functor1<int, XCtrlItem*> onSelectHandler;
    Functor1<int, XCtrlItem*> onDoubleClickHandler;

private:
    std::string folder;
};

class XScenarioItem : public XLocalCtrlItem {
public:
    XScenarioItem(const char* file, const char* title, int score, int difficulty, int duration);
    ~XScenarioItem() override;

    const char* GetWindowClassName() override { return "XScenarioItem"; }
    int onDraw() override;
    void Select() override { bSelected = true; }
    const char* GetHashString() override { return fileName; }

    // The score picture: "8507.tga" below 25 up to "850B.tga" from 100.
    static const char* GetStarNo(int score);
    // The title cut from its end, a "~" in place of its last character,
    // until measure(text) is at most width.
    static std::string FitTitle(const char* title, int width, const std::function<int(const std::string&)>& measure);

    XTextCtrl* title = nullptr;
    std::string shownTitle;
    int duration;
    int difficulty;
    bool bHasIcon = false;
    char fileName[256];
};

} // namespace Windows
