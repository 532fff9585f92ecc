#ifndef ZARN_TEST_PERIPHERALTESTSUPPORT_H
#define ZARN_TEST_PERIPHERALTESTSUPPORT_H

// What the peripheral suites share: a fake controller that accepts the login,
// readers of the value lists the library sends, the answers a controller
// gives, and the table runner for operations answered by the common result.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fakecontroller.h"
#include "robotcommunication.pb.h"
#include "wiremessages.h"

namespace zarn_test {

// Scripts the answers a login needs (type 0 robot, both full-turn flags).
inline void scriptLogin(FakeController& fake)
{
    fake.respond(0, loginAnswer(0, {0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094}));
    fake.respond(87, generalData({}, {false}, 0));
    fake.respond(125, generalData({}, {false}, 0));
}

inline std::vector<int> sentInts(const Bytes& payload)
{
    auto m = parseAs<zarn::robot::communication::ProtoCommunicationIntVector>(payload);
    EXPECT_EQ(m.num(), m.value_size());
    return std::vector<int>(m.value().begin(), m.value().end());
}

inline std::vector<double> sentDoubles(const Bytes& payload)
{
    auto m = parseAs<zarn::robot::communication::ProtoCommunicationDoubleVector>(payload);
    EXPECT_EQ(m.num(), m.value_size());
    return std::vector<double>(m.value().begin(), m.value().end());
}

// ProtoCommunicationIntVectorResponse with the values and the controller's code.
inline Bytes intListAnswer(const std::vector<int>& values, int code = 0)
{
    zarn::robot::communication::ProtoCommunicationIntVectorResponse m;
    m.set_num(static_cast<int>(values.size()));
    for (int v : values) m.add_value(v);
    m.mutable_errorinfo()->set_errorcode(code);
    m.mutable_errorinfo()->set_errormsg("");
    return serialize(m);
}

// Bytes no reader accepts.
inline Bytes unreadable()
{
    return hex("ff ff");
}

// One operation answered by the common result: its command, the call, and
// what its request must carry.
struct SendRow {
    std::string name;
    int command;
    std::function<int()> call;
    std::function<void(const Bytes& request)> checkRequest;
};

// Runs every row against the controller codes 0, 4 and 7: exactly one request
// of the row's command goes out, and the code maps to 0, 10024 and 10023.
inline void runSendRows(FakeController& fake, const std::vector<SendRow>& rows)
{
    const struct {
        int controllerCode;
        int expected;
    } outcomes[] = {{0, 0}, {4, 10024}, {7, 10023}};
    for (const SendRow& row : rows) {
        for (const auto& outcome : outcomes) {
            SCOPED_TRACE(row.name + ", controller code " + std::to_string(outcome.controllerCode));
            fake.clearScript();
            fake.clearFrames();
            fake.respond(row.command, commonResult(outcome.controllerCode));
            EXPECT_EQ(row.call(), outcome.expected);
            const std::vector<Frame> frames = fake.frames();
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].commandType, row.command);
            row.checkRequest(frames[0].payload);
        }
    }
}

}  // namespace zarn_test

#endif  // ZARN_TEST_PERIPHERALTESTSUPPORT_H
