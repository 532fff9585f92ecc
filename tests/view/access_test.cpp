// Who may view and control: the rule on its own (where the view listens ×
// control allowed × token for viewing × the token shown), and the token
// itself: made, read from a file, compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "access_rule.h"
#include "access_token.h"

using namespace zarnview;

namespace {

TEST(ViewAccessRule, TokenOnlyBeyondLoopbackAndOnlyWhereAskedFor)
{
    constexpr bool L = true, N = false;  // loopback, network
    constexpr auto V = RequestKind::View, C = RequestKind::Control;
    constexpr auto none = TokenShown::None, wrong = TokenShown::Wrong, right = TokenShown::Right;
    constexpr auto ok = Access::Granted, ro = Access::ReadOnly, need = Access::NeedsToken, bad = Access::WrongToken;
    // The first three fields are in the order AccessPolicy is built from at the loop below:
    // loopback, control allowed, token for viewing.
    struct Case {
        bool loopback, control, forViewing;
        RequestKind kind;
        TokenShown token;
        Access expected;
    };
    // Each row is checked on its own. For example, {N, true, false, C, wrong, bad} is a network
    // listener with control allowed and a wrong token, giving WrongToken, while the same row with
    // no token gives NeedsToken. {L, false, false, C, right, ro} shows that without control
    // allowed even the right token on loopback only reads.
    const Case cases[] = {
        // Loopback: as before, nothing needs a token.
        {L, true, false, C, none, ok},   {L, true, false, C, wrong, ok}, {L, true, true, V, none, ok},
        {L, false, false, C, right, ro}, {L, false, true, V, wrong, ok},
        // Beyond loopback, control needs the right token.
        {N, true, false, C, none, need}, {N, true, false, C, wrong, bad}, {N, true, false, C, right, ok},
        {N, true, true, C, none, need},  {N, true, true, C, right, ok},
        // Without --allow-control no token opens control.
        {N, false, false, C, right, ro}, {N, false, true, C, right, ro},
        // Viewing is open unless --token-for-viewing.
        {N, true, false, V, none, ok},   {N, false, false, V, wrong, ok}, {N, true, true, V, none, need},
        {N, false, true, V, wrong, bad}, {N, false, true, V, right, ok},
    };
    for (const Case& k : cases) {
        // Aggregate initialisation, so the field order of Case must match AccessPolicy.
        const AccessPolicy policy{k.loopback, k.control, k.forViewing};
        // The enums are printed as integers so that a failing row can be found from the message.
        EXPECT_EQ(decideAccess(policy, k.kind, k.token), k.expected)
            << "loopback " << k.loopback << " control " << k.control << " for viewing " << k.forViewing << " kind "
            << static_cast<int>(k.kind) << " token " << static_cast<int>(k.token);
    }
}

TEST(ViewAccessRule, TheViewMakesATokenWhenSomethingNeedsOne)
{
    // Goes through accessPolicy, so this checks how the options map to a policy as well as
    // tokenNeeded.
    const auto needed = [](const char* listen, bool control, bool forViewing) {
        Options options;
        options.listenHost = listen;
        options.allowControl = control;
        options.tokenForViewing = forViewing;
        return tokenNeeded(accessPolicy(options));
    };
    EXPECT_FALSE(needed("127.0.0.1", true, true));
    EXPECT_FALSE(needed("127.0.0.2", true, false));
    EXPECT_FALSE(needed("0.0.0.0", false, false));
    EXPECT_TRUE(needed("0.0.0.0", true, false));
    EXPECT_TRUE(needed("192.168.1.5", false, true));
}

TEST(ViewAccessToken, MadeFresh256BitTokensComparedWhole)
{
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string token = makeAccessToken();
        // 64 lowercase hex characters carry 256 bits. All 20 must differ, as the set size checks
        // below.
        ASSERT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 20u);

    const std::string token = makeAccessToken();
    EXPECT_TRUE(sameToken(token, token));
    // sameToken must compare the whole string: a one-character-shorter prefix, an extended copy
    // and a copy differing only in the last character must all fail.
    EXPECT_FALSE(sameToken(token.substr(0, 63), token));
    EXPECT_FALSE(sameToken(token + "0", token));
    std::string flipped = token;
    // Swaps the last character for another hex digit, so exactly one position differs.
    flipped[63] = flipped[63] == '0' ? '1' : '0';
    EXPECT_FALSE(sameToken(flipped, token));
    // Two empty strings do not match, so an unset token never grants access.
    EXPECT_FALSE(sameToken("", ""));  // no token set opens nothing
}

class TokenFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& content, mode_t mode)
    {
        // The temporary stream is flushed and closed at the end of this statement, before chmod
        // runs.
        std::ofstream(path) << content;
        ::chmod(path.c_str(), mode);
        return path;
    }
    void TearDown() override { std::filesystem::remove(path); }
    // The process id keeps concurrent runs of this binary from sharing a file. Each write
    // overwrites the same path.
    const std::string path = ::testing::TempDir() + "zarn-view-token-" + std::to_string(::getpid());
};

TEST_F(TokenFileTest, ReadsTheOwnersTokenAndRefusesTheRest)
{
    // 40 letters satisfy both the length rule and the character rule.
    const std::string good(40, 'a');
    struct Case {
        std::string content;
        mode_t mode;
        bool accepted;
        const char* errorPart;
    };
    const Case cases[] = {
        {"  " + good + "\n", 0600, true, ""},
        {good, 0400, true, ""},
        {good, 0640, false, "readable by others (mode 0640); make it the owner's alone: chmod 600"},
        {good, 0604, false, "readable by others"},
        {good, 0620, false, "readable by others"},
        {std::string(31, 'a'), 0600, false, "at least 32 characters"},
        {good + " x", 0600, false, "A-Z a-z 0-9"},
        {good + "&x=1", 0600, false, "A-Z a-z 0-9"},
        {"", 0600, false, "at least 32"},
    };
    for (const Case& k : cases) {
        // Preset so a refused file can be shown to leave the output untouched.
        std::string token = "unchanged", error;
        const bool accepted = readTokenFile(write(k.content, k.mode), token, error);
        EXPECT_EQ(accepted, k.accepted) << k.content << " mode " << k.mode;
        if (k.accepted) {
            EXPECT_EQ(token, good);
        } else {
            EXPECT_EQ(token, "unchanged");
            EXPECT_NE(error.find(k.errorPart), std::string::npos) << error;
            // On refusal the message must not contain the token text.
            EXPECT_EQ(error.find(good), std::string::npos) << "the token stays out of messages";
        }
    }
    std::string token, error;
    // A missing file is refused with a read error rather than a format one.
    EXPECT_FALSE(readTokenFile(path + "-missing", token, error));
    EXPECT_NE(error.find("cannot read the token file"), std::string::npos) << error;
}

}  // namespace
