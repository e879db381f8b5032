#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>

#include "Shared/Elements/Logging.h"
#include "Shared/Elements/osExcept.h"
#include "support/PrefsTestEnv.h"

using namespace korvane_test;
using Quorvel::Logging;
using Quorvel::QVLogging;

namespace {

// The words a channel printed, one line each, in call order.
std::vector<std::string> wordsPrinted(Logging& channel)
{
    LogCapture log;
    channel.debug("d");
    channel.info("i");
    channel.warn("w");
    channel.error("e");
    std::vector<std::string> words;
    for (const std::string& line : log.lines)
        words.push_back(line.substr(0, line.find(' ')));
    return words;
}

using Words = std::vector<std::string>;

} // namespace

TEST(Logging, LevelChoosesTheWordsPrinted)
{
    const struct {
        const char* level;
        Words words;
    } cases[] = {
        { "1", { "DEBUG", "INFO", "WARNING", "ERROR" } },
        { "2", { "INFO", "WARNING", "ERROR" } },
        { "3", { "WARNING", "ERROR" } },
        { "4", { "ERROR" } },
        { "5", {} },
        { "0", {} },
        { "-1", {} },
        { "6", {} },
        { "not a number", {} },
    };
    PrefsTestEnv env;
    int n = 0;
    for (const auto& c : cases) {
        // A channel reads its level once, so each case gets its own.
        std::string name = "level" + std::to_string(n++);
        Quorvel::Prefs::instance()->set("logging", name.c_str(), c.level);
        std::string domain = "org.korvane.tests." + name;
        Logging channel(domain.c_str(), nullptr, Logging::Debug);
        EXPECT_EQ(wordsPrinted(channel), c.words) << "level " << c.level;
    }
}

TEST(Logging, LevelComesFromDefaultKeyThenOwnKeyThenChannelDefault)
{
    PrefsTestEnv env(defaultsPlist("logging", "<key>fromdefaults</key><string>2</string>"));
    Logging own("org.korvane.tests.fallback", nullptr, Logging::Warning);
    EXPECT_EQ(wordsPrinted(own), (Words{ "WARNING", "ERROR" }));

    Logging shipped("org.korvane.tests.fromdefaults", nullptr, Logging::Off);
    EXPECT_EQ(wordsPrinted(shipped), (Words{ "INFO", "WARNING", "ERROR" }));

    // "default" replaces each channel's own default; the named key wins over it.
    Quorvel::Prefs::instance()->set("logging", "default", "1");
    Quorvel::Prefs::instance()->set("logging", "game", "5");
    QVLogging game("org.korvane.tests.game");
    Logging assertChannel("org.korvane.tests.assert", nullptr, Logging::Error);
    LogCapture log;
    for (int word = 0; word < QVLogging::WordCount; ++word) {
        EXPECT_FALSE(game.enabled(QVLogging::Word(word)));
        EXPECT_TRUE(assertChannel.enabled(QVLogging::Word(word)));
    }
}

TEST(Logging, LevelIsReadOnlyOnce)
{
    PrefsTestEnv env;
    Logging channel("org.korvane.tests.once", nullptr, Logging::Error);
    EXPECT_EQ(wordsPrinted(channel), Words{ "ERROR" });
    Quorvel::Prefs::instance()->set("logging", "once", "1");
    EXPECT_EQ(wordsPrinted(channel), Words{ "ERROR" });
}

TEST(Logging, ShortNameIsTheLastComponentOrTheFileName)
{
    const struct {
        const char* domain;
        const char* file;
        const char* full;
        const char* shortName;
    } cases[] = {
        { "com.quorvel.korvane.game", nullptr, "com.quorvel.korvane.game", "game" },
        { "code", "Prefs.cpp", "code.Prefs.cpp", "Prefs.cpp" },
        { "code", "view.mm", "code.view.mm", "view.mm" },
        { "code", "README", "code.README", "README" },
        { "plain", nullptr, "plain", "plain" },
        { "tool.abc", nullptr, "tool.abc", "tool.abc" },
        { "org.x.trailing.", nullptr, "org.x.trailing.", "trailing." },
    };
    PrefsTestEnv env;
    for (const auto& c : cases) {
        QVLogging channel(c.domain, c.file);
        EXPECT_EQ(channel.fullName(), c.full);
        EXPECT_EQ(channel.shortName(), c.shortName) << c.full;
    }
}

TEST(Logging, LineFormatsAndCutAt3999Characters)
{
    PrefsTestEnv env;
    QVLogging channel("org.korvane.tests.lines");
    LogCapture log;
    channel.message("INFO", "%s=%d", "x", 7);
    channel.message("ERROR", "%s", std::string(5000, 'a').c_str());
    Quorvel::osExcept failure("it broke", 3, "/src/Shared/Elements/Thing.cpp", 12);
    channel.message("WARNING", failure);

    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "INFO [lines] x=7");
    EXPECT_EQ(log.lines[1], "ERROR [lines] " + std::string(3999, 'a'));
    EXPECT_EQ(log.lines[2], std::string("WARNING [lines] ") + typeid(failure).name() +
                                  ":it broke (3) Thing.cpp:12");
    EXPECT_STREQ(Quorvel::osExcept("Unable to change display mode.", -1000, nullptr, 7).what(),
                 "Unable to change display mode. (-1000)");
}

TEST(Logging, SourceFileBaseName)
{
    EXPECT_STREQ(Quorvel::sourceFileBaseName("/a/b/c.cpp"), "c.cpp");
    EXPECT_STREQ(Quorvel::sourceFileBaseName("c.cpp"), "c.cpp");
    EXPECT_STREQ(Quorvel::sourceFileBaseName("dir/"), "");
    EXPECT_STREQ(Quorvel::sourceFileBaseName("a\\b.cpp"), "a\\b.cpp");
}

// Threads that log first on one channel at once: one sets the channel up,
// the others wait for it, and each line has its word and the channel's name.
TEST(Logging, ThreadsLoggingFirstAtOnceShareOneSetUp)
{
    PrefsTestEnv env;
    Quorvel::Prefs::instance()->set("logging", "together", "2");
    std::mutex linesLock;
    std::vector<std::string> lines;
    Quorvel::Host::SystemLog::Sink previous =
        Quorvel::Host::SystemLog::setSink([&](const char* line) {
            std::lock_guard<std::mutex> hold(linesLock);
            lines.push_back(line);
        });
    const int kThreads = 4;
    for (int round = 0; round < 20; ++round) {
        lines.clear();
        Logging channel("org.korvane.tests.together", nullptr, Logging::Off);
        std::atomic<int> waiting{ kThreads };
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                --waiting;
                while (waiting > 0)
                    std::this_thread::yield();
                channel.debug("not shown");
                channel.info("shown");
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(lines, std::vector<std::string>(kThreads, "INFO [together] shown")) << round;
    }
    Quorvel::Host::SystemLog::setSink(std::move(previous));
}
