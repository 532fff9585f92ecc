/*
 * Builds the protobuf answers a fake controller gives to digital and analog IO queries, and
 * decodes the IO requests the library sends into plain points that tests can compare.
 * digitalAnswer and analogAnswer wrap a list of points in a message whose envelope type is 0 and
 * whose single error-info entry carries the result code. digitalList, analogList and toolPins turn
 * simpler inputs into those point lists. IoFixture first scripts the login answers and logs in,
 * then clears both the script and the recorded frames. Each test therefore starts with no scripted
 * answers and with a frame record that holds only its own traffic, which sentPayload, countSent
 * and sentCommands read.
 */
#ifndef ZARN_TEST_IOTESTSUPPORT_H
#define ZARN_TEST_IOTESTSUPPORT_H

// IO points as a controller answers them and as the library sends them, and a
// fixture logged in to the scriptable fake controller.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakecontroller.h"
#include "robotcommunication.pb.h"
#include "serviceinterface.h"
#include "wiremessages.h"

namespace iotest {

using namespace zarn_test;
using namespace std::chrono_literals;
namespace pc = zarn::robot::communication;

// Equality compares all three fields, so vectors of expected and sent points can be checked with
// one EXPECT_EQ, and the stream operator below makes failures of that check readable.
struct DigitalPoint {
    unsigned addr;
    unsigned type;
    unsigned value;
    bool operator==(const DigitalPoint& o) const { return addr == o.addr && type == o.type && value == o.value; }
};

// Has no equality operator, so tests compare its fields one at a time.
struct AnalogPoint {
    unsigned addr;
    float value;
};

inline std::ostream& operator<<(std::ostream& os, const DigitalPoint& p)
{
    return os << "{addr " << p.addr << ", type " << p.type << ", value " << p.value << "}";
}

// Points are copied in the order given, so a test controls the order the library sees; an empty
// list still yields a message with the error entry and the code.
inline Bytes digitalAnswer(int code, const std::vector<DigitalPoint>& points)
{
    pc::ProtoCommunicationRobotDiagnosisIOData m;
    m.set_type(0);
    for (const DigitalPoint& p : points) {
        auto* d = m.add_iodesc();
        d->set_addr(p.addr);
        d->set_type(p.type);
        d->set_value(p.value);
    }
    auto* info = m.add_errorinfo();
    info->set_errorcode(code);
    info->set_errormsg("");
    return serialize(m);
}

// Every analog point is written with type 0, because AnalogPoint has no type field.
inline Bytes analogAnswer(int code, const std::vector<AnalogPoint>& points)
{
    pc::ProtoCommunicationRobotAnalogIOData m;
    m.set_type(0);
    for (const AnalogPoint& p : points) {
        auto* d = m.add_iodesc();
        d->set_addr(p.addr);
        d->set_type(0);
        d->set_value(p.value);
    }
    auto* info = m.add_errorinfo();
    info->set_errorcode(code);
    info->set_errormsg("");
    return serialize(m);
}

// Points 0..count-1 whose value is valueOf(address).
template <class ValueOf>
Bytes digitalList(int count, ValueOf valueOf)
{
    std::vector<DigitalPoint> points;
    // For count 3 and valueOf returning a % 2, this gives points {0,0,0}, {1,0,1} and {2,0,0}, all
    // with type 0.
    for (int a = 0; a < count; ++a)
        points.push_back({static_cast<unsigned>(a), 0u, static_cast<unsigned>(valueOf(a))});
    return digitalAnswer(0, points);
}

template <class ValueOf>
Bytes analogList(int count, ValueOf valueOf)
{
    std::vector<AnalogPoint> points;
    // The address comes from the loop index, and the value is converted to float.
    for (int a = 0; a < count; ++a) points.push_back({static_cast<unsigned>(a), static_cast<float>(valueOf(a))});
    return analogAnswer(0, points);
}

// The tool's four pins in address order: {direction, level} each.
inline Bytes toolPins(std::vector<std::pair<unsigned, unsigned>> pins, int code = 0)
{
    std::vector<DigitalPoint> points;
    // The position in the vector becomes the address, first becomes the type byte and second the
    // value, so {{0,0},{1,0}} gives {0,0,0} and {1,1,0}; fewer than four pairs give fewer points.
    for (unsigned a = 0; a < pins.size(); ++a) points.push_back({a, pins[a].first, pins[a].second});
    return digitalAnswer(code, points);
}

// The points of a request; the envelope's type is always 0.
inline std::vector<DigitalPoint> sentDigital(const Bytes& payload)
{
    // A wrong envelope type is a non-fatal expectation, so the points are still returned and
    // compared.
    auto m = parseAs<pc::ProtoCommunicationRobotDiagnosisIOData>(payload);
    EXPECT_EQ(m.type(), 0);
    std::vector<DigitalPoint> points;
    for (const auto& d : m.iodesc()) points.push_back({d.addr(), d.type(), d.value()});
    return points;
}

inline std::vector<AnalogPoint> sentAnalog(const Bytes& payload)
{
    auto m = parseAs<pc::ProtoCommunicationRobotAnalogIOData>(payload);
    EXPECT_EQ(m.type(), 0);
    std::vector<AnalogPoint> points;
    for (const auto& d : m.iodesc()) points.push_back({d.addr(), d.value()});
    return points;
}

inline std::vector<std::string> namesOf(const std::vector<zarn_robot_namespace::RobotIoDesc>& descs)
{
    std::vector<std::string> names;
    for (const auto& d : descs) names.push_back(d.ioName);
    return names;
}

// Logged in to a fake controller that answers login and the two flag queries.
class IoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers are scripted before the login call because logging in issues command 0 and the
        // two queries 87 and 125; a non-zero login result stops the test here.
        fake.respond(0, loginAnswer(0, {0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094}));
        fake.respond(87, generalData({}, {false}, 0));
        fake.respond(125, generalData({}, {false}, 0));
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
        // Clearing after login keeps the login answers from serving later commands and keeps login
        // frames out of the counts.
        fake.clearScript();
        fake.clearFrames();
    }

    // The payload of the first request of `type` since the last clear.
    Bytes sentPayload(int type)
    {
        // Waits up to one second; without a matching frame it returns an empty payload, which
        // makes the later parse fail visibly.
        auto frame = fake.waitForCommand(type, 1s);
        EXPECT_TRUE(frame.has_value()) << "no request " << type;
        return frame ? frame->payload : Bytes();
    }

    int countSent(int type) const
    {
        int n = 0;
        // Counts only frames already recorded and does not wait, so call it after the library call
        // has returned.
        for (const auto& f : fake.frames()) n += f.commandType == type ? 1 : 0;
        return n;
    }

    std::vector<int> sentCommands() const
    {
        std::vector<int> types;
        for (const auto& f : fake.frames()) types.push_back(f.commandType);
        return types;
    }

    ServiceInterface robot;
    FakeController fake;
};

}  // namespace iotest

#endif  // ZARN_TEST_IOTESTSUPPORT_H
