// Reading a script, cutting it into lines, and splitting and checking the
// arguments of one line.

#include "game/rules/XScriptParser.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser_local.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSecureFile.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"

namespace Windows {

namespace {

// Turns raw script text into statement lines, then checks each argument and hands its value
// straight to a Treat handler. OpenScript fills one buffer and the lines are cut in place, so
// every STRING_INFO points into m_chScriptData and is useless once that is dropped. Parse takes
// each line through ParseString, ParseArguments and IsArgumentValid to the check for its type.
// Checking and treating are a single pass, so whatever came before a failing argument has already
// taken effect. OpenScript has to succeed before Parse, and SetGameData supplies the game data
// that Parse passes on at its end.
const char DEFAULT_SCRIPT[] = "script.txt";

// Longest text a statement's fixed buffer takes; -1 for texts kept whole.
int TextLimit(KEYWORD keyword, int index)
{
    // The limits leave out the closing zero, for which the buffers have one extra char. Index
    // counts from 0, so only the third argument of SAVE is limited.
    switch (keyword) {
    case KW_PICTURE:
        return XScriptParser::MAX_PICTURE_NAME;
    case KW_MOB:
        return XScriptParser::MAX_MOB_TEXT;
    case KW_SAVE:
        return index == 2 ? XScriptParser::MAX_SAVE_NAME : -1;
    default:
        return -1;
    }
}

const char* SkipSpaces(const char* begin, const char* end)
{
    // Only the space character is skipped; a tab counts as text here and in IsStringEmpty.
    while (begin < end && *begin == ' ')
        ++begin;
    return begin;
}

const char* TrimSpaces(const char* begin, const char* end)
{
    while (end > begin && end[-1] == ' ')
        --end;
    return end;
}

// Reads a decimal the way "%d" does. Negative numbers and numbers beyond
// int are refused with a report.
bool ReadDecimal(const char* text, int& value)
{
    const char* p = text;
    // The cast matters because the ctype functions are undefined for negative char values.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        // Digits stop being added once the number has passed INT_MAX, so a long run of them cannot
        // overflow the long long. The loop still walks over the rest, and the number stays too
        // large for the test below.
        if (number <= INT_MAX)
            number = number * 10 + (*p - '0');
    }
    // "-0" is accepted as 0. Text behind the digits is ignored, so "12abc" reads as 12.
    if (negative && number != 0) {
        SCRIPT_FALSE("Negative values are prohibited !!!");
        return false;
    }
    if (number > INT_MAX) {
        SCRIPT_FALSE("Value is too large !!!");
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Letter case ignored; the lengths must match.
bool SameInCapitals(const char* text, size_t length, const char* name)
{
    if (std::strlen(name) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// The buyable type named from the first non-space character on (trailing
// spaces count), or -1.
int FindUnitType(const char* begin, const char* end)
{
    begin = SkipSpaces(begin, end);
    const size_t length = static_cast<size_t>(end - begin);
    for (int t = 0; t < U_EOF; ++t) {
        if (SameInCapitals(begin, length, GetUnitNameKey(UNIT_TYPE(t))))
            return t;
    }
    return -1;
}

// The index of the name equal to text (exactly), or -1.
int FindName(const VALUES_INFO& values, const char* begin, const char* end)
{
    const size_t length = static_cast<size_t>(end - begin);
    // The clamp keeps the loop inside the fixed array of names whatever count the record gives.
    const int count = values.nDifferentValues < MAX_VALUE_NAMES ? values.nDifferentValues
                                                                : MAX_VALUE_NAMES;
    for (int v = 0; v < count; ++v) {
        // The argument is a slice of the line without a closing zero, so the length is compared
        // first and then the bytes.
        if (std::strlen(values.values[v]) == length &&
            std::memcmp(values.values[v], begin, length) == 0)
            return v;
    }
    return -1;
}

} // namespace

XScriptParser::XScriptParser()
{
    m_chFileName[0] = 0;
    m_chPicture[0] = 0;
    m_chMob[0] = 0;
    m_chSaveName[0] = 0;
    // The menus store the levels as 1, 2, 3; the tags use the bits 1, 2, 4.
    m_nLevel = enVuzazuProfile::GetInt("misc", "AILevel", 1);
    if (m_nLevel == 3)
        m_nLevel = DL_HARD;
}

// Defined here because the header only forward-declares XPlayer and XMemoryStream, and the
// unique_ptr members need the complete types to delete them.
XScriptParser::~XScriptParser() = default;

void XScriptParser::SetGameData(XGameData* data, XCountryList* countries)
{
    // Both are plain pointers that the parser does not own; they must stay valid as long as
    // statements may use them.
    m_pGameData = data;
    m_pCountryList = countries;
}

XPlayer* XScriptParser::GetPlayer(int i) const
{
    return i == 0 || i == 1 ? m_players[i].get() : nullptr;
}

int XScriptParser::GetStartPhase(int i) const
{
    return i == 0 || i == 1 ? m_nStartPhase[i] : 0;
}

int XScriptParser::GetSecretAllyCount(int econType) const
{
    return econType >= 0 && econType < 3 ? m_nSecretAllies[econType] : 0;
}

// ---------------------------------------------------------------------------
// Reading and cutting

void XScriptParser::DropContent()
{
    // The lines go together with the buffer because their text points into it.
    m_lines.clear();
    m_chScriptData.reset();
    m_nScriptSize = 0;
}

bool XScriptParser::OpenScript(const char* name)
{
    if (!name)
        name = DEFAULT_SCRIPT;
    // Dropping the old script before any check ensures that each failing return below leaves no
    // lines behind.
    DropContent();
    // A longer name would open another file once cut to the buffer.
    if (std::strlen(name) > MAX_FILE_NAME) {
        SCRIPT_REPORT("strlen(name) < sizeof(chFileName)");
        return false;
    }
    std::strcpy(m_chFileName, name);

    XMemoryStream stream;
    if (!XSecureFile::Decode(&stream, m_chFileName))
        return false;
    const int size = stream.Size();
    // The extra zeroed byte ends the last line when the file has no final newline. With nothrow, a
    // failed allocation becomes a false return instead of an exception.
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size) + 1]());
    // An empty script skips the read and still opens, with no lines.
    if (!data || stream.Seek(0, SM_BEGIN) != 0 || (size > 0 && !stream.Read(data.get(), size)))
        return false;
    // The member is set only after a complete read, so a null m_chScriptData tells Parse that
    // nothing was loaded.
    m_chScriptData = std::move(data);
    m_nScriptSize = size;
    CutOntoStrings();
    // Each opened script gets a new stream, so command records of an earlier script are not
    // carried over.
    m_pCommands = std::make_unique<XMemoryStream>();
    return true;
}

void XScriptParser::CutOntoStrings()
{
    m_lines.clear();
    char* data = m_chScriptData.get();
    if (!data)
        return;
    std::vector<char*> starts{data};
    for (int i = 0; i < m_nScriptSize; ++i) {
        // A zero byte is reported but does not stop the cutting; the rest of its line is lost,
        // since the text ends there.
        if (data[i] == 0) {
            SCRIPT_REPORT("chScriptData[i] != 0x00");
        } else if (data[i] == '\r') {
            // A carriage return ends the text but starts no line. With "AB\r\nCD" both end
            // characters become zeros and the starts are 0 and 4.
            data[i] = 0;
        } else if (data[i] == '\n') {
            data[i] = 0;
            if (i != m_nScriptSize - 1)
                starts.push_back(data + i + 1);
        }
    }
    // Needs a second pass: the steps below read up to a zero, so all line ends must be in place
    // first.
    for (char* start : starts) {
        if (IsStringEmpty(start))
            continue;
        STRING_INFO line{start, {}, DL_ALL};
        // Runs before FindDiffLevel so that the comment is already cut off and a bracket inside it
        // cannot pass for a tag.
        FindSeparators(line);
        FindDiffLevel(line.text, &line.nDiffLevel);
        m_lines.push_back(std::move(line));
    }
}

// Commas outside quotes separate; a semicolon outside quotes ends the line.
void XScriptParser::FindSeparators(STRING_INFO& line)
{
    // The quote state lasts to the end of the line, so an unclosed quote turns later commas and
    // semicolons into text. In TITLE,"A, B;C" ; note only the comma at offset 5 is recorded, and
    // the cut falls on the second semicolon.
    bool quoted = false;
    for (int i = 0; line.text[i]; ++i) {
        const char c = line.text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            line.commas.push_back(i);
        } else if (!quoted && c == ';') {
            line.text[i] = 0;
            break;
        }
    }
}

bool XScriptParser::IsLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool XScriptParser::IsStringEmpty(const char* text)
{
    while (*text == ' ')
        ++text;
    return *text == 0;
}

const char* XScriptParser::FindDiffLevel(const char* text, int* mask)
{
    int levels = DL_ALL;
    const char* start = text;
    const char* tag = std::strchr(text, '[');
    // The characters are tested left to right, so a line ending inside the tag stops the test
    // before anything past its zero is read.
    if (tag && tag[1] && tag[2] && tag[3] && tag[4] == ']') {
        // Each letter counts only in its own place: "[E-H]" gives 1 | 4 = 5, while "[HME]" matches
        // only the M and gives 2.
        levels = (tag[1] == 'E' ? DL_EASY : 0) | (tag[2] == 'M' ? DL_MEDIUM : 0) |
                 (tag[3] == 'H' ? DL_HARD : 0);
        // A tag that names no level, such as "[---]", means all levels, as if there were no tag.
        if (levels == 0)
            levels = DL_ALL;
        start = tag + 5;
    }
    if (mask)
        *mask = levels;
    return start;
}

KEYWORD XScriptParser::FindKeyword(const char* text)
{
    const char* begin = FindDiffLevel(text);
    // Anything but a capital is skipped, so spaces and lower-case letters before the keyword do
    // not matter.
    while (*begin && !IsLetter(*begin))
        ++begin;
    const char* end = begin;
    while (IsLetter(*end))
        ++end;
    const size_t length = static_cast<size_t>(end - begin);
    if (length == 0)
        return KW_NONE;
    // Row 0 stands for no keyword, so the search starts at 1 and the row number is the KEYWORD
    // value. The lengths must be equal, so the beginning of a keyword does not match.
    for (int k = 1; k <= KEYWORD_COUNT; ++k) {
        if (std::strlen(_table[k].keyword) == length &&
            std::memcmp(_table[k].keyword, begin, length) == 0)
            return KEYWORD(k);
    }
    return KW_NONE;
}

// ---------------------------------------------------------------------------
// One line

int XScriptParser::ParseString(STRING_INFO& line)
{
    // Lines holding only a comment are kept by the cutting but have empty text by now; they count
    // as parsed.
    if (IsStringEmpty(line.text))
        return 1;
    const KEYWORD keyword = FindKeyword(line.text);
    if (keyword == KW_NONE) {
        m_nErrorKind = ERR_UNKNOWN_KEYWORD;
        return 0;
    }
    return ParseArguments(line, keyword);
}

int XScriptParser::ParseArguments(STRING_INFO& line, KEYWORD keyword)
{
    // Every argument follows a comma, so the commas give the number of arguments. A bare keyword
    // succeeds with nothing treated, whatever its level.
    const int count = static_cast<int>(line.commas.size());
    if (count == 0)
        return 1;
    // With level 2 a line tagged "[E--]" has mask 1, and 1 & 2 is 0, so it is passed over. Its
    // arguments are then neither checked nor treated.
    if ((line.nDiffLevel & m_nLevel) == 0)
        return -1;
    if (keyword <= KW_NONE || keyword > KEYWORD_COUNT) {
        m_nErrorKind = ERR_UNKNOWN_KEYWORD;
        return 0;
    }
    const KEYWORD_INFO& row = _table[keyword];
    // Fewer arguments than the row lists are accepted; only extra ones fail.
    if (count > row.nArguments) {
        m_nErrorKind = ERR_TOO_MANY_ARGUMENTS;
        return 0;
    }
    const char* lineEnd = line.text + std::strlen(line.text);
    for (int i = 0; i < count; ++i) {
        // An argument runs from behind its comma to the next comma or the line's end. In
        // "MOVE,3,4" the commas are at 4 and 6, giving the ranges 5 to 6 and 7 to 8, ends
        // excluded.
        const char* begin = line.text + line.commas[i] + 1;
        const char* end = i + 1 < count ? line.text + line.commas[i + 1] : lineEnd;
        // The order matters: IsArgumentValid calls the handler, and only then can IsValueRefused
        // tell whether that handler turned the value down.
        if (!IsArgumentValid(begin, end, keyword, row.types[i], i) || IsValueRefused(line)) {
            m_nErrorKind = ERR_BAD_ARGUMENT;
            m_nBadArgument = i + 1;
            return 0;
        }
    }
    return 1;
}

bool XScriptParser::IsArgumentValid(const char* begin, const char* end, KEYWORD keyword,
                                    ARGUMENT_TYPE type, int index)
{
    // Two commas in a row or one at the line's end give an empty range; an argument of spaces
    // alone is caught by the next test.
    if (begin >= end) {
        SCRIPT_REPORT("chBegin < chEnd && \"No argument!\"");
        SCRIPT_FALSE("No argument!!!");
        return false;
    }
    if (SkipSpaces(begin, end) == end) {
        SCRIPT_FALSE("No argument!!!");
        return false;
    }
    switch (type) {
    case AT_UINT:
    case AT_FLOAT:
    case AT_TRANSFORM:
        return IsNumberValid(begin, end, keyword, type, index);
    case AT_STRING:
        return IsTextValid(begin, end, keyword, index);
    default:
        return IsNameValid(begin, end, keyword, type, index);
    }
}

bool XScriptParser::IsNumberValid(const char* begin, const char* end, KEYWORD keyword,
                                  ARGUMENT_TYPE type, int index)
{
    const size_t length = static_cast<size_t>(end - begin);
    if (length > MAX_NUMBER_ARGUMENT) {
        SCRIPT_FALSE("Argument is too long !!!");
        return false;
    }
    char token[MAX_NUMBER_ARGUMENT + 1];
    // The copy gives the number its own closing zero, so that scanning cannot run on into the next
    // argument.
    std::memcpy(token, begin, length);
    token[length] = 0;

    if (type == AT_UINT) {
        int value = 0;
        if (!ReadDecimal(token, value))
            return false;
        TreatArgument(keyword, AT_UINT, index, value);
        return true;
    }
    if (type == AT_FLOAT) {
        float value = 0.0f;
        if (std::sscanf(token, "%f", &value) != 1)
            return false;
        TreatFloats(keyword, index, &value, 1);
        return true;
    }
    float m[16];
    // All sixteen numbers belong to one argument and are separated by white space, since a comma
    // would start a new argument. Fewer than sixteen fail.
    if (std::sscanf(token, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", &m[0], &m[1],
                    &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9], &m[10], &m[11],
                    &m[12], &m[13], &m[14], &m[15]) != 16)
        return false;
    TreatFloats(keyword, index, m, 16);
    return true;
}

// A quoted text: everything between the first and the last quote.
bool XScriptParser::IsTextValid(const char* begin, const char* end, KEYWORD keyword, int index)
{
    const char* first = SkipSpaces(begin, end);
    const char* last = TrimSpaces(first, end);
    // The length test keeps a lone quote from serving as both the opening and the closing one. A
    // pair with nothing between them passes as a text of length 0.
    if (last - first < 2 || *first != '"' || last[-1] != '"')
        return false;
    const char* text = first + 1;
    const int length = static_cast<int>(last - 1 - text);
    const int limit = TextLimit(keyword, index);
    if (limit >= 0 && length > limit) {
        SCRIPT_FALSE("Argument is too long !!!");
        return false;
    }
    // The text still lies inside the line with the closing quote behind it, so the handler has to
    // go by length.
    TreatArgument(keyword, index, text, length);
    return true;
}

bool XScriptParser::IsNameValid(const char* begin, const char* end, KEYWORD keyword,
                                ARGUMENT_TYPE type, int index)
{
    // Unit types are matched against the unit name keys, ignoring case, instead of against a
    // record of _values.
    if (type == AT_UNIT_TYPE) {
        const int unitType = FindUnitType(begin, end);
        if (unitType < 0)
            return false;
        TreatArgument(keyword, type, index, unitType);
        return true;
    }
    if (type <= AT_NONE || type >= ARGUMENT_TYPE_COUNT) {
        SCRIPT_REPORT("0");
        return false;
    }
    const VALUES_INFO& values = _values[type];
    if (values.nDifferentValues == 0) {
        SCRIPT_REPORT("values[at].nDifferentValues != 0");
        return false;
    }
    const char* first = SkipSpaces(begin, end);
    int value = FindName(values, first, TrimSpaces(first, end));
    if (value < 0 && type == AT_DISABLE) {
        const int unitType = FindUnitType(begin, end);
        // Unit types are numbered on from the names, so one value covers both: with 2 names, unit
        // type 5 becomes 7.
        if (unitType >= 0)
            value = values.nDifferentValues + unitType;
    }
    if (value < 0)
        return false;
    TreatArgument(keyword, type, index, value);
    return true;
}

// ---------------------------------------------------------------------------
// The whole script

bool XScriptParser::Parse()
{
    XSmartLog::WriteInfo("SCRIPT: Parsing script %s", m_chFileName);
    // Nothing was read: a missing script must not pass for an empty one.
    if (!m_chScriptData) {
        XSmartLog::WriteError("SCRIPT: The script %s was not read", m_chFileName);
        return false;
    }
    int number = 0;
    for (STRING_INFO& line : m_lines) {
        // Counts the kept lines from 1; comment-only lines are included, blank ones are not.
        ++number;
        // Reset for every line because a bad argument is the default kind, and the other kinds are
        // set only where they are found.
        m_nErrorKind = ERR_BAD_ARGUMENT;
        m_nBadArgument = 0;
        // Both 1 and -1 go on to the next line; only 0 stops the script.
        if (ParseString(line) != 0)
            continue;
        m_nErrorLine = number;
        if (m_nErrorKind != ERR_BAD_ARGUMENT)
            XSmartLog::WriteError("SCRIPT: Error %d in line %d", m_nErrorKind, number);
        else
            XSmartLog::WriteError("SCRIPT: Bad argument %d in line %d", m_nBadArgument, number);
        return false;
    }
    XSmartLog::WriteInfo("SCRIPT: The script is OK");
    if (m_pCommands)
        m_pCommands->Seek(0, SM_BEGIN);
    GetReadyHistory(m_pGameData);
    return true;
}

} // namespace Windows
