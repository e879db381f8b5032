#pragma once
// The launcher. At its first start it picks the game build that suits the
// processor, puts a symbolic link to that build in place of its own file and
// tells the user to start the program again, which then runs the game.

#include <string>

#include "Shared/Host/HostInfo.h"

class FSApplication {
public:
    static constexpr const char* BUILD_G5 = "Korvane_G5";
    static constexpr const char* BUILD_G4 = "Korvane_G4";
    static constexpr const char* BUILD_G3 = "Korvane_G3";

    // Works on the running program's own file.
    FSApplication();
    // Works on the given file; an empty path stands for one the system could
    // not tell.
    explicit FSApplication(std::string executable);

    // Runs the set-up and shows its outcome. Answers 0 when the launcher's
    // file is now the link, 1 after a failure, which leaves the file as it
    // was. The current folder is the launcher's folder afterwards.
    int finishLaunching();

    // The build for the processor: by x86-64 feature level; another family
    // gets the baseline build.
    static const char* chooseBuild(const Quorvel::Host::HostBasicInfo& info);

    // The name under which the link is made before it replaces `ownName`.
    static std::string linkTempName(const std::string& ownName);

private:
    static std::string runningExecutable();
    static const char* buildForThisMachine();
    std::string enterOwnFolder() const;
    static void replaceWithLink(const char* build, const std::string& ownName);
    void setup(const char* build) const;

    std::string m_executable;
};
