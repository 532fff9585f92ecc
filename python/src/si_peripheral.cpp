// Conveyor tracking, force control, seam tracking and recognition.
#include "binding.h"
#include "blocking.h"

namespace zr = zarn_robot_namespace;

namespace zarnpy {

namespace {

using NoArg = int (ServiceInterface::*)();
using DoubleArg = int (ServiceInterface::*)(double);
using SixDoubles = int (ServiceInterface::*)(double*);

// Binds a member taking no arguments through facadeCall. It is used for the conveyor controls,
// track enable and force zero calibration.
void noArg(SiClass& c, const char* name, NoArg fn)
{
    c.def(name, [fn](PyServiceInterface& s) {
        return facadeCall(s, [&](ServiceInterface& si) { return (si.*fn)(); });
    });
}

// Binds a one-double member; arg becomes the Python keyword, for example velocity or distance.
void doubleArg(SiClass& c, const char* name, DoubleArg fn, const char* arg)
{
    c.def(
        name,
        [fn](PyServiceInterface& s, double value) {
            return facadeCall(s, [&](ServiceInterface& si) { return (si.*fn)(value); });
        },
        py::arg(arg));
}

// Binds a member that reads its six values through a double pointer.
void sixDoubles(SiClass& c, const char* name, SixDoubles fn)
{
    c.def(
        name,
        [fn](PyServiceInterface& s, py::handle values) {
            // doubles<6> converts the input into a six-element array. v is non-const, so v.data()
            // is the double* the member takes, and v outlives the facadeCall that references it.
            auto v = doubles<6>(values, "values");
            return facadeCall(s, [&](ServiceInterface& si) { return (si.*fn)(v.data()); });
        },
        py::arg("values"), "values: six numbers.");
}

}  // namespace

void bindPeripheral(SiClass& c)
{
    noArg(c, "robotServiceSetConveyorEncoderReset", &ServiceInterface::robotServiceSetConveyorEncoderReset);
    noArg(c, "robotServiceSetConveyorStartup", &ServiceInterface::robotServiceSetConveyorStartup);
    noArg(c, "robotServiceSetConveyorStop", &ServiceInterface::robotServiceSetConveyorStop);
    // The direction int is passed through unchanged.
    c.def("robotServiceSetConveyorDir", [](PyServiceInterface& s, int dir) { return ZR_CALL(s, robotServiceSetConveyorDir(dir)); },
          py::arg("dir"));
    c.def("robotServiceSetRobotCameraCalib", [](PyServiceInterface& s, const zr::ToolInEndDesc& calibration) {
        return ZR_CALL(s, robotServiceSetRobotCameraCalib(calibration));
    }, py::arg("calibration"));
    doubleArg(c, "robotServiceSetConveyorVelc", &ServiceInterface::robotServiceSetConveyorVelc, "velocity");
    // Counts per metre are taken as unsigned int, the C++ parameter type.
    c.def("robotServiceSetEncoderValPerMeter", [](PyServiceInterface& s, unsigned int counts) {
        return ZR_CALL(s, robotServiceSetEncoderValPerMeter(counts));
    }, py::arg("countsPerMetre"));
    // The upstream and downstream window distances share the one-double helper.
    doubleArg(c, "robotServiceSetStartWindowUpstream", &ServiceInterface::robotServiceSetStartWindowUpstream, "distance");
    doubleArg(c, "robotServiceSetStartWindowDownstream", &ServiceInterface::robotServiceSetStartWindowDownstream, "distance");
    doubleArg(c, "robotServiceSetConveyorTrackDownstream", &ServiceInterface::robotServiceSetConveyorTrackDownstream, "distance");
    noArg(c, "robotServiceEnableConveyorTrack", &ServiceInterface::robotServiceEnableConveyorTrack);
    // The encoder value comes back through readRecord as an int.
    c.def("robotServiceGetConveyorEncoderVal", [](PyServiceInterface& s) {
        return readRecord<int>(s, [](ServiceInterface& si, int& o) { return si.robotServiceGetConveyorEncoderVal(o); });
    });
    c.def(
        "robotServiceAppendObject2ConveyorTrackQueue",
        [](PyServiceInterface& s, const zr::Pos& position, const zr::Ori& orientation, unsigned int timestamp) {
            // Position, orientation and an unsigned timestamp are sent together as one queued
            // object.
            return ZR_CALL(s, robotServiceAppendObject2ConveyorTrackQueue(position, orientation, timestamp));
        },
        py::arg("position"), py::arg("orientation"), py::arg("timestamp"));
    doubleArg(c, "robotServiceSetRobotConveyorTrackMaxVelc", &ServiceInterface::robotServiceSetRobotConveyorTrackMaxVelc, "velocity");
    doubleArg(c, "robotServiceSetRobotConveyorTrackMaxAcc", &ServiceInterface::robotServiceSetRobotConveyorTrackMaxAcc, "acceleration");
    doubleArg(c, "robotServiceSetRobotConveyorSystemDelay", &ServiceInterface::robotServiceSetRobotConveyorSystemDelay, "delay");
    c.def("robotServiceSetRobotTool", [](PyServiceInterface& s, const zr::ToolInEndDesc& tool) {
        return ZR_CALL(s, robotServiceSetRobotTool(tool));
    }, py::arg("tool"));

    // Unlike the other setters here, this goes through ZR_WAIT instead of ZR_CALL.
    c.def("robotServiceEnableForceControlPlan", [](PyServiceInterface& s, bool enable) {
        return ZR_WAIT(s, robotServiceEnableForceControlPlan(enable));
    }, py::arg("enable"), "Pauses the calling thread (GIL released) for one second before sending.");
    // The five force settings each take six values through sixDoubles.
    sixDoubles(c, "robotServiceSetForceDeviation", &ServiceInterface::robotServiceSetForceDeviation);
    sixDoubles(c, "robotServiceSetForceMaxValue", &ServiceInterface::robotServiceSetForceMaxValue);
    sixDoubles(c, "robotServiceSetForceControlStiffness", &ServiceInterface::robotServiceSetForceControlStiffness);
    sixDoubles(c, "robotServiceSetForceControlDamp", &ServiceInterface::robotServiceSetForceControlDamp);
    sixDoubles(c, "robotServiceSetForceControlMass", &ServiceInterface::robotServiceSetForceControlMass);
    noArg(c, "robotServiceForceControlCalibrationZero", &ServiceInterface::robotServiceForceControlCalibrationZero);

    c.def("robotServiceSetSeamTrackingParameters", [](PyServiceInterface& s, const zr::SeamTracking& params) {
        return ZR_CALL(s, robotServiceSetSeamTrackingParameters(params));
    }, py::arg("params"));
    c.def("robotServiceGetSeamTrackingParameters", [](PyServiceInterface& s) {
        // The seam-tracking record is read through readRecord, like the other record getters.
        return readRecord<zr::SeamTracking>(s, [](ServiceInterface& si, zr::SeamTracking& o) { return si.robotServiceGetSeamTrackingParameters(o); });
    });
    c.def("robotServiceSetRobotRecognitionParam", [](PyServiceInterface& s, const zr::RobotRecongnitionParam& param) {
        return ZR_CALL(s, robotServiceSetRobotRecognitionParam(param));
    }, py::arg("param"));
    c.def(
        "robotServiceGetRobotRecognitionParam",
        [](PyServiceInterface& s, int kind) {
            // kind is captured by value into the getter lambda and passed ahead of the out record.
            return readRecord<zr::RobotRecongnitionParam>(
                s, [kind](ServiceInterface& si, zr::RobotRecongnitionParam& o) { return si.robotServiceGetRobotRecognitionParam(kind, o); });
        },
        py::arg("kind"), "Returns (code, RobotRecongnitionParam).");
}

}  // namespace zarnpy
