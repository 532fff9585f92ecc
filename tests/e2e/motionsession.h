// What the end-to-end motion suites share: a started-up arm on the bundled
// simulator with known limits, and the events it pushes.
#ifndef ZARN_TESTS_E2E_MOTIONSESSION_H
#define ZARN_TESTS_E2E_MOTIONSESSION_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "serviceinterface.h"

namespace e2e {

namespace zr = zarn_robot_namespace;
using Joints = std::array<double, 6>;

const Joints kHome = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> types;

    static void onEvent(const zr::RobotEventInfo* event, void* self)
    {
        auto* e = static_cast<Events*>(self);
        std::lock_guard<std::mutex> lock(e->mutex);
        e->types.push_back(event->eventType);
        e->changed.notify_all();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        types.clear();
    }
    std::size_t count(int type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
    }
    // Events reach the application on a thread of their own, a little after
    // the library has seen them: wait for the n-th one of a type.
    bool waitForCount(int type, std::size_t n, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] {
            return static_cast<std::size_t>(std::count(types.begin(), types.end(), type)) >= n;
        });
    }
    bool waitFor(int type, std::chrono::milliseconds timeout) { return waitForCount(type, 1, timeout); }
};

// Logs in, starts the arm up and sets the limits the suites' timings assume.
// Fatal failures are the caller's to check (ASSERT_NO_FATAL_FAILURE).
inline void startUpForMotion(ServiceInterface& robot, int port, Events& events, double lineVelc)
{
    robot.robotServiceRegisterRobotEventInfoCallback(&Events::onEvent, &events);
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", port, "user", "123456"), 0);
    zr::ToolDynamicsParam tool;
    ServiceInterface::initToolDynamicsParamDataType(tool);
    zr::ROBOT_SERVICE_STATE state;
    ASSERT_EQ(robot.rootServiceRobotStartup(tool, 6, true, true, 1000, state, true), 0);
    robot.robotServiceInitGlobalMoveProfile();
    robot.robotServiceSetNoneToolKinematicsParam();
    zr::JointVelcAccParam velc, acc;
    for (int i = 0; i < 6; ++i) {
        velc.jointPara[i] = 1.5;
        acc.jointPara[i] = 4.0;
    }
    ASSERT_EQ(robot.robotServiceSetGlobalMoveJointMaxVelc(velc), 0);
    ASSERT_EQ(robot.robotServiceSetGlobalMoveJointMaxAcc(acc), 0);
    ASSERT_EQ(robot.robotServiceSetGlobalMoveEndMaxLineVelc(lineVelc), 0);
    ASSERT_EQ(robot.robotServiceSetGlobalMoveEndMaxLineAcc(1.0), 0);
    events.clear();
}

inline Joints jointAngles(ServiceInterface& robot)
{
    zr::JointParam j;
    EXPECT_EQ(robot.robotServiceGetJointAngleInfo(j), 0);
    Joints q;
    std::copy(j.jointPos, j.jointPos + 6, q.begin());
    return q;
}

}  // namespace e2e

#endif  // ZARN_TESTS_E2E_MOTIONSESSION_H
