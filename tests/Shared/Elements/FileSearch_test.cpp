#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Shared/Elements/FileSearch.h"
#include "support/TestSupport.h"

using Quorvel::FileSearch;
using Quorvel::FileSearchResult;
using korvane_test::TempDir;
using korvane_test::writeFile;

namespace {

std::vector<std::string> searchAll(const std::string& pattern)
{
    FileSearch s;
    s.start(pattern.c_str());
    std::vector<std::string> names;
    FileSearchResult r;
    while (s.next(&r))
        names.push_back(r.name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileSearch, PrefixAndSuffixMatching)
{
    TempDir dir;
    for (const char* name : {"a", "ab", "abb", "abc.map", "ABC.map", "b.map", "x.map.bak", ".hidden"})
        writeFile(dir.file(name), "");
    korvane_test::ScopedChdir cd(dir.path());

    using V = std::vector<std::string>;
    EXPECT_EQ(searchAll("*.map"), (V{"ABC.map", "abc.map", "b.map"}));
    EXPECT_EQ(searchAll(".\\a*"), (V{"a", "ab", "abb", "abc.map"}));
    // The rest after the prefix must hold the whole suffix.
    EXPECT_EQ(searchAll("./ab*b"), (V{"abb"}));
    EXPECT_EQ(searchAll("a*a"), V{});
    // Without a '*' the pattern is a prefix.
    EXPECT_EQ(searchAll("ab"), (V{"ab", "abb", "abc.map"}));
    // '?' is an ordinary character.
    EXPECT_EQ(searchAll("a?"), V{});
}

TEST(FileSearch, FoldersAndDotEntries)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    writeFile(dir.file("file"), "");
    FileSearch s;
    s.start((dir.path() + "/*").c_str());
    std::vector<std::pair<std::string, int>> found;
    FileSearchResult r;
    while (s.next(&r))
        found.emplace_back(r.name, r.isFolder);
    std::sort(found.begin(), found.end());
    std::vector<std::pair<std::string, int>> expected = {{".", 1}, {"file", 0}, {"sub", 1}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(s.next(&r), 0) << "stays at the end";
}

TEST(FileSearch, MissingFolderThrows)
{
    TempDir dir;
    FileSearch s;
    EXPECT_THROW(s.start((dir.path() + "/none/*").c_str()), std::exception);
    EXPECT_THROW(s.start(nullptr), std::exception);
    FileSearchResult r;
    EXPECT_THROW(s.next(&r), std::exception);
}
