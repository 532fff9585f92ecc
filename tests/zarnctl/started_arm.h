#pragma once

// A fixture for suites that work with files against a started-up simulated
// arm: a scratch folder for the files, zarnctl runs against the simulator,
// and its joint angles.

#include <gtest/gtest.h>

#include <cstdio>

#include "zarnctl_harness.h"

namespace ctltest {

class StartedArm : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/zarnctl-test-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        ASSERT_TRUE(sim.ready());
        ASSERT_EQ(run({"startup"}).status, 0);
    }
    void TearDown() override
    {
        for (const auto& f : files_) std::remove(f.c_str());
        ::rmdir(dir_.c_str());
    }
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        files_.push_back(path);
        return path;
    }
    Result run(const std::vector<std::string>& args) { return zarnctl(sim.at(args)); }
    std::vector<double> joints()
    {
        const Result r = run({"--json", "status"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.json()["joints"]["rad"].get<std::vector<double>>();
    }

    Simulator sim;
    std::string dir_;
    std::vector<std::string> files_;
};

}  // namespace ctltest
