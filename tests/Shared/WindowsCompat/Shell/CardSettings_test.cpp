// Card settings: the dictionary named after the GL version text, and the
// switches read through the preference store.

#include <gtest/gtest.h>

#include "Shared/Elements/Prefs.h"
#include "Shared/WindowsCompat/Shell/CardSettings.h"

using Quorvel::CardSettings;

TEST(CardSettings, DictionaryNameFromTheVersionText)
{
    struct Case {
        const char* version;
        const char* name;
    } cases[] = {
        {"1.3 ATI-1.4.18", "CardSettings#ati"},
        {"2.1 NVIDIA-1.5.36", "CardSettings#nvidia"},
        {"4.6.0 NVIDIA 535.54", "CardSettings#nvidia"},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "CardSettings#mesa"},
        {"1.5\t\r\n GeForce", "CardSettings#geforce"},
        {"2.0", "CardSettings#"},
        {"2.0 (unclosed", "CardSettings#"},
        {"", "CardSettings#"},
        {nullptr, "CardSettings#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardSettings::nameFromVersion(c.version), c.name)
            << (c.version ? c.version : "null");
}

TEST(CardSettings, SwitchesAreOnUnlessStoredNegative)
{
    CardSettings settings;
    EXPECT_EQ(settings.dictionaryName(), "CardSettings#default");
    settings.setContext(nullptr); // no context: the name stays
    EXPECT_EQ(settings.dictionaryName(), "CardSettings#default");

    Quorvel::Prefs* prefs = Quorvel::Prefs::instance();
    prefs->set("CardSettings#default", "shadows", "-1");
    prefs->set("CardSettings#default", "reflections", "0");
    prefs->set("CardSettings#default", "smallMap", "1");
    EXPECT_FALSE(settings.get("shadows"));
    EXPECT_TRUE(settings.get("reflections"));
    EXPECT_TRUE(settings.get("smallMap"));
    EXPECT_TRUE(settings.get("textShiftSize")); // absent: on
    prefs->remove("CardSettings#default", "shadows");
    prefs->remove("CardSettings#default", "reflections");
    prefs->remove("CardSettings#default", "smallMap");
}
