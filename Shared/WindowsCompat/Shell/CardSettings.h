#pragma once
// Per-card switches: the preference dictionary "CardSettings#" followed by
// the renderer's vendor word, so that the defaults file can turn features
// off for a family of cards. Every switch is on unless stored negative.

#include <string>

namespace Quorvel {

class CardSettings {
public:
    CardSettings();

    // Takes the context in use; with one, the dictionary is named after the
    // GL version text of the current context.
    void setContext(void* context);
    // Whether the switch is on (its value, default 0, is not negative).
    bool get(const char* name);

    const std::string& dictionaryName() const { return mName; }
    // "CardSettings#" and the vendor word of a GL version text in lower
    // case: the word of letters after the version number (and after a
    // parenthesised note such as the profile), or nothing.
    static std::string nameFromVersion(const char* version);

private:
    void* mContext = nullptr;
    std::string mName;
};

// The program's card settings, made on first use.
CardSettings& myCardSettings();

} // namespace Quorvel
