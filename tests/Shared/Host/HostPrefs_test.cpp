/*
 * Tests the preference file format and the shared store built on it. The PropertyList tests write
 * text to a temporary folder and read it back as a domain, which maps entry names to dictionaries
 * of texts. The StoreTest cases change values in memory, call synchronize to bring them to disk,
 * and call reset to make the store start again from the file. Since the store is shared by the
 * process, the fixture points it at a fresh folder and resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "Shared/Host/HostPrefs.h"
#include "support/TestSupport.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using namespace korvane_test;
using Quorvel::Host::formatPropertyList;
using Quorvel::Host::PreferenceDictionary;
using Quorvel::Host::PreferenceDomain;
using Quorvel::Host::PreferenceStore;
using Quorvel::Host::readPropertyList;

namespace {

// The shared store on a fresh settings folder; put back afterwards.
class StoreTest : public testing::Test {
protected:
    // Members are built in the order they are declared, so the folder exists before the variable
    // names it. The reset comes last, so that the store starts over with the new folder.
    StoreTest() : m_env("XDG_CONFIG_HOME", m_dir.path().c_str()) { PreferenceStore::reset(); }

    PreferenceStore& store() { return PreferenceStore::shared(); }
    std::string folder() const { return m_dir.path() + "/korvane"; }
    std::string file() const { return folder() + "/preferences.plist"; }

    std::vector<std::string> folderListing() const
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder()))
            names.push_back(item.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    // Declared first and so destroyed last: its reset runs after the variable and the folder
    // objects are gone, and no state of this test stays in the store.
    struct Restore {
        ~Restore() { PreferenceStore::reset(); }
    } m_restore;
    TempDir m_dir;
    ScopedEnv m_env;
};

// An unreadable file fails the test with its reason, but the test goes on with whatever domain
// came back.
PreferenceDomain readBack(const std::string& path)
{
    PreferenceDomain domain;
    std::string error;
    EXPECT_TRUE(readPropertyList(path, &domain, &error)) << error;
    return domain;
}

} // namespace

TEST(PropertyList, RoundTripKeepsTextsExactly)
{
    TempDir dir;
    // Texts that are easily lost in XML: markup characters, a lone space, an empty text, an entry
    // without keys. A raw CR LF would be read as a plain LF under XML's line-end rule, so it must
    // be written in another form.
    PreferenceDomain domain = {
        { "settings.ini#Graphix", { { "Width", "1024" }, { "Gamma", "1.250000" } } },
        { "odd <&> \"names\"", { { "space", " " }, { "empty", "" }, { "lines", "a\r\nb\tc" } } },
        { "utf8", { { "name", "J\xC3\xB6rg" } } },
        { "no keys", {} },
    };
    writeFile(dir.file("p.plist"), formatPropertyList(domain));
    EXPECT_EQ(readBack(dir.file("p.plist")), domain);
}

TEST(PropertyList, MissingFileIsNoError)
{
    TempDir dir;
    // Both outputs start with old contents to show that the call clears them even when there is no
    // file.
    PreferenceDomain domain = { { "stale", {} } };
    std::string error = "stale";
    // False with an empty error means there is no file; a malformed file gives false with a
    // reason. Callers can tell the two apart.
    EXPECT_FALSE(readPropertyList(dir.file("none.plist"), &domain, &error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(domain.empty());
}

TEST(PropertyList, MalformedFilesAreRejectedWithReason)
{
    // The accepted shape is a plist holding one dict, whose keys each lead to a dict of strings.
    // The later cases are well-formed XML that breaks this shape, such as a key without a value or
    // a value without a key.
    const char* const cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><dict>",
        "<other><dict/></other>",
        "<plist><array/></plist>",
        "<plist><dict><key>a</key><string>x</string></dict></plist>",
        "<plist><dict><key>a</key><dict><key>k</key><integer>1</integer></dict></dict></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><dict/></dict></plist>",
    };
    TempDir dir;
    for (const char* text : cases) {
        writeFile(dir.file("bad.plist"), text);
        PreferenceDomain domain;
        std::string error;
        EXPECT_FALSE(readPropertyList(dir.file("bad.plist"), &domain, &error)) << text;
        EXPECT_NE(error, "") << text;
        // Nothing read before the error may be handed out.
        EXPECT_TRUE(domain.empty()) << text;
    }
}

TEST_F(StoreTest, SynchronizeWritesTheWholeStoreAndResetReadsItBack)
{
    PreferenceDictionary none;
    EXPECT_FALSE(store().copyValue("a", &none));
    store().setValue("a", { { "k", "v" } });
    // An entry without keys is still an entry and must reach the file.
    store().setValue("b", {});
    ASSERT_TRUE(store().synchronize());

    EXPECT_EQ(store().filePath(), file());
    // The exact listing also proves that no temporary file is left behind.
    EXPECT_EQ(folderListing(), std::vector<std::string>{ "preferences.plist" });
    EXPECT_EQ(readBack(file()), (PreferenceDomain{ { "a", { { "k", "v" } } }, { "b", {} } }));

    // Drops the values held in memory, so what is found next must have come from the file.
    PreferenceStore::reset();
    PreferenceDictionary dict;
    ASSERT_TRUE(store().copyValue("a", &dict));
    EXPECT_EQ(dict, (PreferenceDictionary{ { "k", "v" } }));
    EXPECT_EQ(store().copyEntryNames(), (std::vector<std::string>{ "a", "b" }));
}

TEST_F(StoreTest, NoChangeWritesNothing)
{
    EXPECT_TRUE(store().synchronize());
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(StoreTest, RewriteReplacesTheFileInsteadOfWritingIntoIt)
{
    store().setValue("a", { { "k", "old" } });
    ASSERT_TRUE(store().synchronize());
    std::string before = readFile(file());
    // A second name for the old file: a rename leaves its bytes untouched.
    std::string link = folder() + "/old-link";
    ASSERT_EQ(::link(file().c_str(), link.c_str()), 0);

    store().setValue("a", { { "k", "new" } });
    ASSERT_TRUE(store().synchronize());

    // The link and the old file are one and the same. Had the store written into it, the link
    // would now show the new value.
    EXPECT_EQ(readFile(link), before);
    EXPECT_EQ(readBack(file())["a"]["k"], "new");
    EXPECT_EQ(folderListing(), (std::vector<std::string>{ "old-link", "preferences.plist" }));
}

TEST_F(StoreTest, CorruptFileIsKeptAsideAtTheFirstWrite)
{
    fs::create_directories(folder());
    const std::string garbage = "<plist><dict><key>lost";
    writeFile(file(), garbage);

    // Capture starts before the reset, so the error is caught whether the file is read then or at
    // first use.
    LogCapture log;
    PreferenceStore::reset();
    // An unreadable file gives an empty store, not a failure.
    EXPECT_TRUE(store().copyEntryNames().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("ERROR [preferences] cannot read " + file(), 0), 0u)
        << log.lines[0];

    // Reading leaves the file alone.
    EXPECT_TRUE(store().synchronize());
    EXPECT_EQ(readFile(file()), garbage);

    store().setValue("fresh", { { "k", "v" } });
    // The old file has to be moved aside before the new one takes its name, or its contents would
    // be lost.
    ASSERT_TRUE(store().synchronize());
    EXPECT_EQ(readFile(file() + ".corrupt"), garbage);
    EXPECT_EQ(readBack(file()), (PreferenceDomain{ { "fresh", { { "k", "v" } } } }));
    EXPECT_EQ(log.count("kept as " + file() + ".corrupt"), 1);

    // Only the first write moves a file aside.
    store().setValue("fresh", { { "k", "w" } });
    ASSERT_TRUE(store().synchronize());
    // A second move would have put the good file of the first write over the kept one.
    EXPECT_EQ(readFile(file() + ".corrupt"), garbage);
}

TEST_F(StoreTest, FailedWriteIsReportedAndKeepsTheValue)
{
    TempDir other;
    // A plain file stands where the config folder should be. No folder can be made below it,
    // whatever rights the test runs with.
    writeFile(other.file("plain-file"), "x");
    ScopedEnv env("XDG_CONFIG_HOME", other.file("plain-file").c_str());
    PreferenceStore::reset();

    LogCapture log;
    store().setValue("a", { { "k", "v" } });
    EXPECT_FALSE(store().synchronize());
    EXPECT_EQ(log.count("ERROR [preferences] cannot make the folder"), 1);
    // The value stays in memory after the failed write, so the running program can go on using it.
    PreferenceDictionary dict;
    EXPECT_TRUE(store().copyValue("a", &dict));
}
