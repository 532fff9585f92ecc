// The program's start as a user sees it: a port that another zarn-view
// serves, and a token file that others could read, end it with status 1 and
// a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "view/view_harness.h"

using viewtest::Millis;
using viewtest::ViewProcess;

namespace {

TEST(ViewStartup, RefusesAPortAnotherViewServes)
{
    ViewProcess first({"--port", "1"});
    ASSERT_TRUE(first.ready()) << "zarn-view did not start: " << first.errorLog();
    ViewProcess second({"--port", "1", "--listen", "127.0.0.1:" + std::to_string(first.port())});
    EXPECT_FALSE(second.ready()) << second.output();
    EXPECT_EQ(second.exitStatus(Millis(10000)), 1);
    EXPECT_NE(second.errorLog().find("zarn-view: cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
                                     ": the port is in use"),
              std::string::npos)
        << second.errorLog();
    // The first one keeps the port to itself.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(viewtest::viewState(first.port()).is_object());
    EXPECT_TRUE(first.stopCleanly(Millis(10000)));
}

TEST(ViewStartup, RefusesATokenFileOthersCanRead)
{
    const std::string path = ::testing::TempDir() + "zarn-view-startup-token-" + std::to_string(::getpid());
    std::ofstream(path) << std::string(64, 'f') << "\n";
    ::chmod(path.c_str(), 0644);
    ViewProcess view({"--port", "1", "--listen", "192.0.2.1:0", "--allow-control", "--token-file", path});
    std::filesystem::remove(path);
    EXPECT_FALSE(view.ready()) << view.output();
    EXPECT_EQ(view.exitStatus(Millis(10000)), 1);
    const std::string log = view.errorLog();
    EXPECT_NE(log.find("zarn-view: the token file " + path + " is readable by others (mode 0644)"), std::string::npos)
        << log;
    EXPECT_EQ(log.find(std::string(64, 'f')), std::string::npos) << log;
}

}  // namespace
