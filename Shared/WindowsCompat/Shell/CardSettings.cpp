/*
 * Names a preference dictionary after the vendor word of the GL version text and reads feature
 * switches from it, using "CardSettings#default" until setContext receives a context.
 */
#include "Shared/WindowsCompat/Shell/CardSettings.h"

#include <GL/gl.h>

#include <cctype>

#include "Shared/Elements/Prefs.h"

namespace Quorvel {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

CardSettings::CardSettings() : mName("CardSettings#default")
{
}

std::string CardSettings::nameFromVersion(const char* version)
{
    std::string name = "CardSettings#";
    if (!version)
        return name;
    const char* p = version;
    while ((*p >= '0' && *p <= '9') || *p == '.')
        ++p;
    while (isSpace(*p))
        ++p;
    // "4.5 (Compatibility Profile) Mesa 22.3.6": the vendor follows the note.
    if (*p == '(') {
        while (*p && *p != ')')
            ++p;
        if (*p == ')')
            ++p;
        while (isSpace(*p))
            ++p;
    }
    // The example above ends as "CardSettings#mesa": the first character that is not a letter
    // stops the word.
    for (; isLetter(*p); ++p)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return name;
}

void CardSettings::setContext(void* context)
{
    mContext = context;
    // Without a context the earlier name stays in use.
    if (!context)
        return;
    // glGetString needs a current context and answers null on failure, which leaves the bare
    // "CardSettings#".
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    mName = nameFromVersion(version);
}

bool CardSettings::get(const char* name)
{
    int value = 0;
    Prefs::instance()->get(mName.c_str(), name, &value, 0, true);
    // A switch with no stored value reads as 0 and so is on.
    return value >= 0;
}

CardSettings& myCardSettings()
{
    static CardSettings settings;
    return settings;
}

} // namespace Quorvel
