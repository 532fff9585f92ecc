/*
 * Drives the facade's login against a scripted fake controller and checks return codes, output
 * parameters, process-wide kinematics state and captured log lines. Each test scripts answers for
 * the login command and the two joint-rotation flag queries, calls robotServiceLogin, then
 * inspects the results. Requests that the fake received can be read back and parsed. The fixture
 * builds the facade before the log capture so the capture registers with a sink that already
 * exists. The robot type and the Ikfunc rotation flags are global, so a test that sets a flag
 * resets it.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "fakecontroller.h"
#include "kinematics/ikfunc.h"
#include "kinematics/our_alg.h"
#include "logcapture.h"
#include "robotcommunication.pb.h"
#include "serviceinterface.h"
#include "wiremessages.h"

using namespace zarn_test;
using namespace std::chrono_literals;
namespace zr = zarn_robot_namespace;

namespace {

// Command codes the fake is keyed on. The answer to kLogin carries the robot type, the DH values
// and a server code, while the other two answers each carry one boolean flag.
const int kLogin = 0;
const int kJoint6Flag = 87;
const int kJoint1Flag = 125;
// Six DH values in the order the login answer sends them. The first ends up in dh.A3 and the last
// in dh.D6, and the log prints each with six decimals, so 0.0985 appears as 0.098500.
const std::array<double, 6> kDh{0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094};

// A port on which nothing listens: bound, then closed again.
int closedPort()
{
    // addr is zeroed, so sin_port is 0 and bind lets the system choose a free loopback port, which
    // getsockname reads back. The socket never listens and is closed before returning, so a
    // connect to that port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

void scriptController(FakeController& fake, int robotType, int serverCode, bool joint6, bool joint1)
{
    // serverCode goes into the login answer. A nonzero code makes the facade return 0 but leave
    // the output parameters unset, as ServerErrorReturnsZeroWithoutTouchingOutputs shows.
    fake.respond(kLogin, loginAnswer(robotType, kDh, serverCode));
    fake.respond(kJoint6Flag, generalData({}, {joint6}, 0));
    fake.respond(kJoint1Flag, generalData({}, {joint1}, 0));
}

class LoginTest : public ::testing::Test {
protected:
    ServiceInterface robot;  // creates the log sink before the capture registers
    LogCapture log;
};

TEST_F(LoginTest, SuccessInstallsTheModelOnceAndReadsBothFlags)
{
    FakeController first;
    scriptController(first, 3, 0, true, false);
    zr::RobotType type = zr::RobotType_0;
    zr::RobotDhPara dh = {};
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", first.port(), "user", "pw", type, dh), 0);

    EXPECT_EQ(type, 3);
    EXPECT_DOUBLE_EQ(dh.A3, kDh[0]);
    EXPECT_DOUBLE_EQ(dh.D6, kDh[5]);
    EXPECT_EQ(getRobotType(), 3);
    EXPECT_TRUE(Ikfunc::joint6Rot360.load());
    EXPECT_FALSE(Ikfunc::joint1Rot360.load());
    EXPECT_TRUE(log.contains("sdk log: Connect robot server success."));
    EXPECT_TRUE(log.contains("sdk log: set dhparam success. type:3, DhParam:0.408000,0.376000,0.098500,0.121500,0.102500,0.094000"));
    EXPECT_TRUE(log.contains("sdk log: login  success."));
    EXPECT_TRUE(log.contains("sdk log: login completed, set joint6 retate 360 falg success. joint6Rot360Enable=1"));
    EXPECT_TRUE(log.contains("sdk log: login completed, set joint1 retate 360 falg success. joint1Rot360Enable=0"));

    auto request = first.waitForCommand(kLogin, 1s);
    ASSERT_TRUE(request.has_value());
    auto login = parseAs<zarn::robot::communication::ProtoRequestLogin>(request->payload);
    EXPECT_EQ(login.username(), "user");
    EXPECT_EQ(login.passwd(), "pw");
    bool connected = false;
    // While a connection is up, robotServiceGetConnectStatus returns 1 and sets connected. Without
    // a login it returns 0 and clears it.
    EXPECT_EQ(robot.robotServiceGetConnectStatus(connected), 1);
    EXPECT_TRUE(connected);

    // A live connection refuses a second login.
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", first.port(), "user", "pw"), 10003);

    // Another login with another type keeps the model of the first.
    EXPECT_EQ(robot.robotServiceLogout(), 0);
    FakeController second;
    scriptController(second, 5, 0, false, false);
    log.clear();
    // The second login reports type 5 through its output, but getRobotType stays 3 and no dhparam
    // line for type 5 is logged, so the model installed by the first login is kept.
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", second.port(), "user", "pw", type, dh), 0);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(getRobotType(), 3);
    EXPECT_EQ(log.count("sdk log: login  success."), 1);
    EXPECT_FALSE(log.contains("sdk log: set dhparam success. type:5, DhParam:0.408000,0.376000,0.098500,0.121500,0.102500,0.094000"));
}

TEST_F(LoginTest, ServerErrorReturnsZeroWithoutTouchingOutputs)
{
    FakeController fake;
    scriptController(fake, 7, 2, false, false);
    zr::RobotType type = zr::RobotType_1;
    zr::RobotDhPara dh = {};
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p", type, dh), 0);
    EXPECT_EQ(type, zr::RobotType_1);
    EXPECT_EQ(dh.A3, 0.0);
    EXPECT_FALSE(log.contains("sdk log: login  success."));
    bool connected = false;
    robot.robotServiceGetConnectStatus(connected);
    EXPECT_TRUE(connected);
}

TEST_F(LoginTest, FailingFlagQueryStillLogsInAndKeepsTheFlag)
{
    FakeController fake;
    scriptController(fake, 0, 0, true, true);
    // Overrides the joint6 answer scripted above with bytes that do not parse, so only that query
    // fails.
    fake.respond(kJoint6Flag, hex("ff ff"));  // does not parse
    const bool before = Ikfunc::joint6Rot360.load();
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
    EXPECT_EQ(Ikfunc::joint6Rot360.load(), before);
    EXPECT_EQ(log.levelOf("sdk log: login completed, get joint6 retate 360 falg failed."), 4);
    EXPECT_TRUE(log.contains("sdk log: Resolve getEnableJoint6Rot360Flag response failed."));
    EXPECT_TRUE(Ikfunc::joint1Rot360.load());
    // The joint1 flag is process-wide and this test set it to true, so it is cleared here to keep
    // later tests from seeing it.
    Ikfunc::joint1Rot360.store(false);
}

TEST_F(LoginTest, UnreadableAnswerGives10010)
{
    FakeController fake;
    fake.respond(kLogin, commonResult(0));
    // A plain common result in place of the login answer cannot be read as DH parameters, which
    // gives 10010.
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 10010);
    EXPECT_TRUE(log.contains("sdk log: resolveResponse_DhParam  error."));
}

TEST_F(LoginTest, UnreachableControllerAndBadArguments)
{
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", closedPort(), "u", "p"), 10003);
    EXPECT_EQ(log.levelOf("sdk log: Login service connect server failed."), 3);
    EXPECT_EQ(robot.robotServiceLogin("not an address", 8899, "u", "p"), 10003);

    FakeController fake;
    // A null host, user or password is refused with 10002 before any connection is made, so the
    // fake never accepts.
    EXPECT_EQ(robot.robotServiceLogin(nullptr, fake.port(), "u", "p"), 10002);
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), nullptr, "p"), 10002);
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", nullptr), 10002);
    EXPECT_EQ(fake.acceptedCount(), 0);
}

// Host names go through the system's resolver ("localhost" from the hosts
// file); text that cannot be a host name is refused without asking it (and
// without traffic), with a line that names it.
TEST_F(LoginTest, HostNamesAreResolvedAndNonsenseIsNamed)
{
    FakeController fake;
    scriptController(fake, 0, 0, false, false);
    EXPECT_EQ(robot.robotServiceLogin("localhost", fake.port(), "u", "p"), 0);
    EXPECT_EQ(fake.acceptedCount(), 1);
    robot.robotServiceLogout();

    // Each text is refused with 10003 and a level-3 line that names it. None of them reaches the
    // fake, so its accepted count stays at the 1 from the localhost login.
    for (const char* host : {"999.1.1.1", "not an address", "bad_name", "-dash.example", "a..b", ""}) {
        SCOPED_TRACE(host);
        log.clear();
        EXPECT_EQ(robot.robotServiceLogin(host, fake.port(), "u", "p"), 10003);
        EXPECT_EQ(log.levelOf(std::string("sdk log: Cannot resolve controller host \"") + host +
                              "\": neither an IPv4 address nor a host name"),
                  3);
        EXPECT_EQ(log.levelOf("sdk log: Login service connect server failed."), 3);
    }
    EXPECT_EQ(fake.acceptedCount(), 1);
}

TEST_F(LoginTest, StatusAndLogoutWithoutLogin)
{
    bool connected = true;
    EXPECT_EQ(robot.robotServiceGetConnectStatus(connected), 0);
    EXPECT_FALSE(connected);
    EXPECT_EQ(robot.robotServiceLogout(), 0);
    EXPECT_EQ(robot.getErrDescByCode(zr::ErrCode_SocketConnectFailed), "Socket connect failed.");
}

TEST(FacadeLogSink, TwoFacadesShareOneSink)
{
    ServiceInterface first;
    ServiceInterface second;
    EXPECT_NE(ServiceInterface::S_RobotLogPrintPtr, nullptr);
    struct Lines {
        std::vector<std::string> texts;
    } lines;
    auto cb = [](zr::LOG_LEVEL, const char* text, void* arg) { static_cast<Lines*>(arg)->texts.push_back(text); };
    EXPECT_EQ(first.robotServiceRegisterLogPrintCallback(cb, &lines), 0);
    EXPECT_EQ(second.robotServiceLogin("127.0.0.1", closedPort(), "u", "p"), 10003);
    EXPECT_NE(std::find(lines.texts.begin(), lines.texts.end(), "sdk log: Login service connect server failed."),
              lines.texts.end());
    // Clearing the callback before lines goes out of scope stops later log output from reaching it
    // through the shared static sink.
    EXPECT_EQ(first.robotServiceRegisterLogPrintCallback(nullptr, nullptr), 0);
}

}  // namespace
