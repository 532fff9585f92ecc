/*
 * Reads a program from JSON text or a file into Program and Step values, checking every field
 * before returning, and writes the same layout back. programFromJson checks the top-level object
 * and hands each entry of "steps" to readStep. readStep picks the kind's row in kKinds, refuses
 * keys not listed there, and reads fields through a StepReader whose errors are ProgramErrors
 * prefixed with the step's label. parseProgram and loadProgramFile wrap programFromJson, and the
 * latter adds the path in front of each message. checkJointRanges is a separate pass that tests
 * move targets against ranges read from the controller.
 */
#include "program.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace zarnprogram {

namespace {

using Json = nlohmann::json;

// Both must match exactly at a file's top level, and programToJson writes the same pair back.
constexpr const char* kFormat = "zarn-program";
constexpr int kVersion = 1;
// Applies to both program and step names, measured with std::string::size, so in bytes of the
// UTF-8 text.
constexpr std::size_t kNameMax = 200;
// Names of the board's IO points are at most 31 characters.
constexpr std::size_t kIoNameMax = 31;

// One row per step kind: the enum value, its spelling in the file, and the complete set of keys a
// step of that kind may carry.
struct KindInfo {
    StepKind kind;
    const char* name;
    std::set<std::string> keys;
};

// A wait allows both "seconds" and "input": "seconds" alone makes a timed wait, and with "input"
// it becomes the time-out.
const KindInfo kKinds[] = {
    {StepKind::Joint, "joint", {"name", "kind", "joints", "speed"}},
    {StepKind::Line, "line", {"name", "kind", "joints", "speed"}},
    {StepKind::Output, "output", {"name", "kind", "io", "analog", "value"}},
    {StepKind::Wait, "wait", {"name", "kind", "seconds", "input", "analog", "value"}},
};

// Linear search by enum value; a value with no row falls back to the first row, "joint".
const KindInfo& infoOf(StepKind kind)
{
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// Reads one step; `where` prefixes every message.
class StepReader {
public:
    // Holds a reference to json, so the reader must not outlive the step object it reads.
    StepReader(const Json& json, std::string where) : json_(json), where_(std::move(where)) {}

    // Every message starts with the step label, as in "step 3 \"grip\": ...". Being [[noreturn]],
    // fail can stand where a return would otherwise be needed.
    [[noreturn]] void fail(const std::string& why) const { throw ProgramError(where_ + ": " + why); }

    bool has(const char* key) const { return json_.contains(key); }

    // json_.at throws nlohmann's out_of_range rather than ProgramError when the key is absent, so
    // callers check has() first. NaN and infinities are refused along with values outside [low,
    // high], and the message quotes the value as written, e.g. "\"value\" must lie within [0, 1],
    // not 2".
    double number(const char* key, double low, double high) const
    {
        const Json& v = json_.at(key);
        if (!v.is_number()) fail(std::string("\"") + key + "\" must be a number");
        const double x = v.get<double>();
        if (!std::isfinite(x) || x < low || x > high)
            fail(std::string("\"") + key + "\" must lie within [" + text(low) + ", " + text(high) + "], not " +
                 v.dump());
        return x;
    }

    // number accepts 0, so zero is refused here separately, which leaves the range (0, high].
    double positive(const char* key, double high) const
    {
        const double x = number(key, 0, high);
        if (x <= 0) fail(std::string("\"") + key + "\" must be above 0");
        return x;
    }

    // Each angle must be finite and within one full turn either way (|q| <= 2π). The messages
    // count joints from 1.
    Joints joints() const
    {
        if (!has("joints")) fail("\"joints\" (six joint angles, rad) is missing");
        const Json& v = json_.at("joints");
        if (!v.is_array() || v.size() != 6) fail("\"joints\" must hold six joint angles (rad)");
        Joints q{};
        for (std::size_t i = 0; i < 6; ++i) {
            if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
                fail("joint " + std::to_string(i + 1) + " is not a finite number: " + v[i].dump());
            q[i] = v[i].get<double>();
            if (std::fabs(q[i]) > 2 * M_PI)
                fail("joint " + std::to_string(i + 1) + " is beyond a full turn: " + v[i].dump() + " rad");
        }
        return q;
    }

    // A point is either a name string of 1 to 31 characters or an integer address from 0 to 65535.
    // A float such as 3.0 fails is_number_integer. The analog flag comes from the step's own
    // "analog" key and defaults to digital.
    IoRef io(const char* key) const
    {
        IoRef ref;
        ref.analog = has("analog") && boolean("analog");
        const Json& v = json_.at(key);
        if (v.is_string()) {
            ref.name = v.get<std::string>();
            if (ref.name.empty() || ref.name.size() > kIoNameMax)
                fail(std::string("\"") + key + "\" must name an IO point (1 to 31 characters)");
        } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 0xffff) {
            ref.addr = v.get<int>();
        } else {
            fail(std::string("\"") + key + "\" must be an IO point's name or address");
        }
        return ref;
    }

    bool boolean(const char* key) const
    {
        const Json& v = json_.at(key);
        if (!v.is_boolean()) fail(std::string("\"") + key + "\" must be true or false");
        return v.get<bool>();
    }

    // Reports the first key, in the object's iteration order, that the kind does not allow.
    void onlyKeys(const std::set<std::string>& keys) const
    {
        for (auto it = json_.begin(); it != json_.end(); ++it)
            if (keys.count(it.key()) == 0) fail("unknown field \"" + it.key() + "\"");
    }

private:
    // Uses the stream's default precision of six significant digits, so kJointSpeedMax appears in
    // messages as 8.72682.
    static std::string text(double x)
    {
        std::ostringstream s;
        s << x;
        return s.str();
    }

    const Json& json_;
    std::string where_;
};

// The name is read before any check so that even errors about the step's shape carry it. index is
// 0-based and the label is 1-based.
Step readStep(const Json& json, std::size_t index)
{
    std::string name;
    if (json.is_object() && json.contains("name") && json["name"].is_string()) name = json["name"].get<std::string>();
    const std::string where = "step " + std::to_string(index + 1) + (name.empty() ? "" : " \"" + name + "\"");
    if (!json.is_object()) throw ProgramError(where + ": a step must be a JSON object");
    StepReader r(json, where);
    // A name that is not a string left name empty above, so the is_string test catches it here.
    if (json.contains("name") && (!json["name"].is_string() || name.size() > kNameMax))
        r.fail("\"name\" must be a text of at most 200 characters");
    if (!r.has("kind") || !json["kind"].is_string()) r.fail("\"kind\" (joint, line, output or wait) is missing");
    const std::string kind = json["kind"].get<std::string>();
    const KindInfo* info = nullptr;
    // Exact, case-sensitive match against the kind spellings.
    for (const KindInfo& k : kKinds)
        if (kind == k.name) info = &k;
    if (info == nullptr) r.fail("unknown step kind \"" + kind + "\" (joint, line, output or wait)");
    // Unknown keys are refused before any field is read, so a misspelt key is reported as unknown
    // rather than as a missing field.
    r.onlyKeys(info->keys);

    Step step;
    step.name = name;
    step.kind = info->kind;
    switch (step.kind) {
    case StepKind::Joint:
    case StepKind::Line: {
        const bool joint = step.kind == StepKind::Joint;
        step.joints = r.joints();
        // A given speed is capped by the library's upper bound for the move kind. A step without
        // one gets the library default, e.g. 0.03 m/s for a line.
        step.speed = r.has("speed") ? r.positive("speed", joint ? kJointSpeedMax : kLineSpeedMax)
                                    : (joint ? kJointSpeedDefault : kLineSpeedDefault);
        break;
    }
    case StepKind::Output:
        if (!r.has("io") || !r.has("value")) r.fail("an output step needs \"io\" and \"value\"");
        step.io = r.io("io");
        // A digital value must lie in [0, 1] and an analog value in [-1000, 1000]. The wait branch
        // below uses the same rule.
        step.value = step.io.analog ? r.number("value", -1000, 1000) : r.number("value", 0, 1);
        break;
    case StepKind::Wait:
        step.untilInput = r.has("input");
        if (!step.untilInput && !r.has("seconds")) r.fail("a wait step needs \"seconds\" or \"input\"");
        if (step.untilInput) {
            if (!r.has("value")) r.fail("a wait for an input needs the \"value\" waited for");
            step.io = r.io("input");
            step.value = step.io.analog ? r.number("value", -1000, 1000) : r.number("value", 0, 1);
        } else if (r.has("value") || r.has("analog")) {
            r.fail("\"value\" and \"analog\" belong to a wait for an \"input\"");
        }
        // 0 is allowed: a wait of 0 s, or, with an input, no time-out.
        if (r.has("seconds")) step.seconds = r.number("seconds", 0, kWaitSecondsMax);
        break;
    }
    return step;
}

// Writes the name when there is one and the address otherwise, the two forms StepReader::io
// accepts.
Json ioJson(const IoRef& io)
{
    return io.name.empty() ? Json(io.addr) : Json(io.name);
}

}  // namespace

const char* kindName(StepKind kind)
{
    return infoOf(kind).name;
}

// An index outside the program, or a step with no name, gives the bare "step N".
std::string stepLabel(const Program& program, std::size_t index)
{
    std::string label = "step " + std::to_string(index + 1);
    if (index < program.steps.size() && !program.steps[index].name.empty())
        label += " \"" + program.steps[index].name + "\"";
    return label;
}

Program programFromJson(const Json& json)
{
    if (!json.is_object()) throw ProgramError("a program is a JSON object with \"format\" and \"steps\"");
    // The comparison is between a JSON value and a string, so a format that is not a string also
    // fails.
    if (!json.contains("format") || json["format"] != kFormat)
        throw ProgramError("not a program file: \"format\" must be \"zarn-program\"");
    if (!json.contains("version") || json["version"] != kVersion)
        throw ProgramError("unsupported program version (this one reads version 1)");
    // Any top-level key other than these four is refused.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "format" && it.key() != "version" && it.key() != "name" && it.key() != "steps")
            throw ProgramError("unknown field \"" + it.key() + "\"");
    Program program;
    if (json.contains("name")) {
        if (!json["name"].is_string() || json["name"].get<std::string>().size() > kNameMax)
            throw ProgramError("\"name\" must be a text of at most 200 characters");
        program.name = json["name"].get<std::string>();
    }
    if (!json.contains("steps") || !json["steps"].is_array()) throw ProgramError("\"steps\" (a list) is missing");
    // The count is checked before any step is read.
    if (json["steps"].size() > kStepsMax) throw ProgramError("more than 10000 steps");
    // Steps are read in order and the first bad one throws, so the message names the earliest bad
    // step.
    for (std::size_t i = 0; i < json["steps"].size(); ++i) program.steps.push_back(readStep(json["steps"][i], i));
    return program;
}

Program parseProgram(const std::string& text)
{
    // Parsing without exceptions: a syntax error gives a discarded value instead of a throw.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw ProgramError("not valid JSON");
    return programFromJson(json);
}

Program loadProgramFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ProgramError(path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ProgramError(path + ": the file could not be read");
    // Parse errors are thrown again with the path in front, e.g. "prog.json: step 2: ...".
    try {
        return parseProgram(text.str());
    } catch (const ProgramError& e) {
        throw ProgramError(path + ": " + e.what());
    }
}

// Writes each step's name, even an empty one, and only the fields its kind reads back. "analog" is
// written only when true, which matches the reader's default of false.
Json programToJson(const Program& program)
{
    Json steps = Json::array();
    for (const Step& s : program.steps) {
        Json j{{"name", s.name}, {"kind", kindName(s.kind)}};
        switch (s.kind) {
        case StepKind::Joint:
        case StepKind::Line:
            j["joints"] = s.joints;
            j["speed"] = s.speed;
            break;
        case StepKind::Output:
            j["io"] = ioJson(s.io);
            if (s.io.analog) j["analog"] = true;
            j["value"] = s.value;
            break;
        case StepKind::Wait:
            if (s.untilInput) {
                j["input"] = ioJson(s.io);
                if (s.io.analog) j["analog"] = true;
                j["value"] = s.value;
                // A time-out of 0 is left out, and an absent time-out reads back as 0.
                if (s.seconds > 0) j["seconds"] = s.seconds;
            } else {
                j["seconds"] = s.seconds;
            }
            break;
        }
        steps.push_back(std::move(j));
    }
    return Json{{"format", kFormat}, {"version", kVersion}, {"name", program.name}, {"steps", std::move(steps)}};
}

void saveProgramFile(const Program& program, const std::string& path)
{
    // Truncates any existing file. An open or write failure shows in the stream state, which is
    // checked after writing.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << programToJson(program).dump(2) << '\n';
    if (!out) throw ProgramError(path + ": cannot be written");
}

// Only joint and line steps are checked. The first joint outside its [low, high] throws, naming
// the step and the 1-based joint.
void checkJointRanges(const Program& program, const JointRanges& ranges)
{
    for (std::size_t i = 0; i < program.steps.size(); ++i) {
        const Step& s = program.steps[i];
        if (s.kind != StepKind::Joint && s.kind != StepKind::Line) continue;
        for (std::size_t j = 0; j < 6; ++j) {
            const auto& lim = ranges.limits[j];
            if (s.joints[j] < lim[0] || s.joints[j] > lim[1]) {
                std::ostringstream m;
                m << stepLabel(program, i) << ": joint " << j + 1 << " at " << s.joints[j]
                  << " rad is outside the controller's range [" << lim[0] << ", " << lim[1] << "]";
                throw ProgramError(m.str());
            }
        }
    }
}

}  // namespace zarnprogram
