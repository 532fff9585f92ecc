// Force control and the force/torque sensor: plan switch, attributes, zeroing,
// reading and the tool/sensor calibration.
#include <array>
#include <cmath>
#include <vector>

#include "arm_messages.h"
#include "exchange.h"
#include "handlers_peripheral.h"
#include "peripheral_commands.h"
#include "peripheral_lists.h"
#include "peripherals.h"
#include "sensor.pb.h"

namespace zarnsim {

namespace {

// All force-control handlers act on the single sensor kept in the context's peripherals, so
// zeroing, plan and attribute changes are shared by every client.
ForceTorqueSensor& sensor(Exchange& ex)
{
    return ex.context().peripherals.sensor;
}

// Appends to the repeated fields rather than replacing them, so `out` must be fresh. Force and
// torque each end up in x, y, z order.
void toMessage(const Wrench& w, peripheral::ProtoWrench* out)
{
    for (int i = 0; i < 3; ++i) {
        out->add_force(w.force[i]);
        out->add_torque(w.torque[i]);
    }
}

// Requires exactly three finite forces and three finite torques. On failure `w` may already hold
// some copied values and must not be used.
bool fromMessage(const peripheral::ProtoWrench& in, Wrench& w)
{
    if (in.force_size() != 3 || in.torque_size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        w.force[i] = in.force(i);
        w.torque[i] = in.torque(i);
        if (!std::isfinite(w.force[i]) || !std::isfinite(w.torque[i]))
            return false;
    }
    return true;
}

void getSensorData(Exchange& ex)
{
    peripheral::ProtoResponseWrench answer;
    // Each request takes one new sample from the sensor and answers it as a single wrench.
    toMessage(sensor(ex).read(), answer.add_wrench());
    setOk(answer.mutable_errorinfo());
    ex.reply(answer);
}

void calibrationZero(Exchange& ex)
{
    // Zeroing takes the present load as the new zero, so later readings are relative to it.
    sensor(ex).calibrateZero();
    ex.replyResult(result::Ok, "");
}

void enablePlan(Exchange& ex)
{
    int on = 0;
    if (!parseOneInt(ex, on))
        return;
    // Only 0 and 1 are accepted, so a value such as 2 is not taken as a plain true.
    if (on != 0 && on != 1) {
        ex.replyResult(result::BadRequest, "value must be 0 or 1");
        return;
    }
    sensor(ex).enablePlan(on == 1);
    ex.replyResult(result::Ok, "");
}

// [kind 1..5, six values]
void setAttributes(Exchange& ex)
{
    std::vector<double> v;
    if (!parseDoubleList(ex, v))
        return;
    // Exactly seven numbers are needed: the kind followed by kForceAttributeValues values.
    if (v.size() != 1 + kForceAttributeValues) {
        ex.replyResult(result::BadRequest, "expected the kind and six values");
        return;
    }
    std::array<double, kForceAttributeValues> values{};
    for (int i = 0; i < kForceAttributeValues; ++i)
        values[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i) + 1];
    // Checked as a double first: converting an out-of-range value is undefined.
    const bool wholeKind = v[0] >= 1 && v[0] <= kForceAttributeKinds && v[0] == std::floor(v[0]);
    // For example, a kind of 2.5 fails the floor test and 1e20 fails the range test, both before
    // the cast. The sensor's own check gives a second refusal with the same message.
    if (!wholeKind || !sensor(ex).setAttributes(static_cast<int>(v[0]), values)) {
        ex.replyResult(result::BadRequest, "attribute kind must be 1..5");
        return;
    }
    ex.replyResult(result::Ok, "");
}

void calibrateToolAndSensor(Exchange& ex)
{
    peripheral::ProtoFtSensorCalibParam request;
    if (!ex.parse(request))
        return;
    std::array<Wrench, 3> measured;
    // The joint angles are only counted; the three wrenches alone are passed to the calibration.
    bool valid = request.jointangle_size() == 3 && request.wrenchlist_size() == 3;
    // The loop stops at the first wrench that fromMessage rejects, leaving `valid` false.
    for (int i = 0; valid && i < 3; ++i)
        valid = fromMessage(request.wrenchlist(i), measured[static_cast<std::size_t>(i)]);
    if (!valid) {
        ex.replyResult(result::BadRequest, "expected three poses and three wrenches of three forces and torques");
        return;
    }
    SensorCalibration calibration;
    // calibrate refuses wrenches that carry no load or that do not fix the centroid. That is a
    // property of the data, so it is answered NotAllowed rather than BadRequest.
    if (!ForceTorqueSensor::calibrate(measured, calibration)) {
        ex.replyResult(result::NotAllowed, "the three wrenches do not determine mass and centroid");
        return;
    }
    peripheral::ProtoResponseFtSensorCalibResult answer;
    // One result entry carries the offset wrench, the mass, three centroid values and the two
    // mounting angles.
    peripheral::ProtoFtSensorCalibResult* out = answer.add_ftsensorcalibresult();
    toMessage(calibration.offset, out->mutable_wrench());
    out->set_mass(calibration.mass);
    for (double c : calibration.centroid)
        out->add_centroid(c);
    for (double a : calibration.angle)
        out->add_angle(a);
    setOk(answer.mutable_errorinfo());
    ex.reply(answer);
}

}  // namespace

void addForceControlHandlers(DispatchTable& table)
{
    table.add(cmd::GetForceSensorData, getSensorData);
    table.add(cmd::CalibToolAndSensor, calibrateToolAndSensor);
    table.add(cmd::EnableForceControlPlan, enablePlan);
    table.add(cmd::SetForceControlAttributes, setAttributes);
    table.add(cmd::ForceControlCalibrationZero, calibrationZero);
}

}  // namespace zarnsim
