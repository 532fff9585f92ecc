/*
 * Builds timed arm trajectories from point sequences. Each segment's cost is its full-speed time,
 * and the costs are normalised into knots on a parameter running from 0 to 1. A TimeScaling ramps
 * that parameter with a trapezoid or triangle profile derived from the limits. JointTrajectory
 * blends joints linearly between knots, while CartesianTrajectory blends tool frames and solves
 * the joints from a seed each time it is sampled. The curve helpers turn waypoints into denser
 * points with Catmull-Rom splines or circular arcs before trajectories are built from them.
 */
#include "trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zarnsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-12;

// Index k of the segment [knots[k], knots[k+1]] holding u, and the share of
// the way through it.
void locate(const std::vector<double>& knots, double u, std::size_t& k, double& s)
{
    // upper_bound finds the first knot greater than u, and the segment starts one knot before it.
    // For example, with knots {0, 0.25, 1} and u 0.5 it finds index 2, so k = 1 and s = 0.25/0.75
    // = 1/3.
    const auto it = std::upper_bound(knots.begin(), knots.end(), u);
    k = it == knots.begin() ? 0 : static_cast<std::size_t>(it - knots.begin()) - 1;
    // Clamped so that u at or past 1 uses the last segment with s = 1 instead of indexing past the
    // end. This needs at least two knots.
    k = std::min(k, knots.size() - 2);
    const double span = knots[k + 1] - knots[k];
    // A zero-length segment, from repeated knots, counts as already finished.
    s = span > kTiny ? std::clamp((u - knots[k]) / span, 0.0, 1.0) : 1.0;
}

// Knots from the full-speed time of each segment; the scaling follows from
// the largest change of each quantity per unit of the parameter.
struct Costs {
    std::vector<double> knots;
    double total = 0;
};

Costs knotsOf(const std::vector<double>& segmentCosts)
{
    Costs c;
    c.knots.push_back(0.0);
    for (double cost : segmentCosts) {
        c.total += cost;
        c.knots.push_back(c.total);
    }
    // Costs become shares of the total: costs {1, 3} give knots {0, 0.25, 1}. When the total is
    // zero, every knot becomes 1.
    for (double& k : c.knots) k = c.total > kTiny ? k / c.total : 1.0;
    // Forces exactly 1 at the end despite rounding in the division, so the last segment ends where
    // the parameter ends.
    c.knots.back() = 1.0;
    return c;
}

double rotationAngle(const KDL::Rotation& a, const KDL::Rotation& b)
{
    KDL::Vector axis;
    // The angle of the relative rotation from a to b; the axis is discarded.
    return (a.Inverse() * b).GetRotAngle(axis);
}

class JointTrajectory : public Trajectory {
public:
    JointTrajectory(TimeScaling scaling, std::vector<Joints> points, std::vector<double> knots)
        : Trajectory(scaling), points_(std::move(points)), knots_(std::move(knots))
    {
    }
    // The seed is unused because joint interpolation needs no solver.
    bool jointsAt(double t, const Joints&, Joints& out) const override
    {
        // Past the end, the last point is returned exactly, free of rounding from the profile.
        if (t >= duration()) {
            out = points_.back();
            return true;
        }
        std::size_t k;
        double s;
        locate(knots_, parameterAt(t), k, s);
        // Linear blend for each joint; s 0.5 between 0 and 0.2 rad gives 0.1 rad.
        for (int i = 0; i < 6; ++i) out[i] = points_[k][i] + s * (points_[k + 1][i] - points_[k][i]);
        return true;
    }
    const Joints& finalJoints() const override { return points_.back(); }

private:
    std::vector<Joints> points_;
    std::vector<double> knots_;
};

class CartesianTrajectory : public Trajectory {
public:
    CartesianTrajectory(TimeScaling scaling, std::vector<KDL::Frame> frames, std::vector<double> knots,
                        const KDL::Frame& tool, const DhLengths& dh, const Joints& finalJoints)
        : Trajectory(scaling),
          frames_(std::move(frames)),
          knots_(std::move(knots)),
          toolInverse_(tool.Inverse()),
          kinematics_(dh),
          final_(finalJoints)
    {
    }
    bool jointsAt(double t, const Joints& seed, Joints& out) const override
    {
        // At the end the stored final joints are returned without solving, so the motion ends
        // exactly on them.
        if (t >= duration()) {
            out = final_;
            return true;
        }
        std::size_t k;
        double s;
        locate(knots_, parameterAt(t), k, s);
        // The blended frame is the tool's. Multiplying by the inverse tool offset gives the flange
        // frame that the solver works on.
        const KDL::Frame flange = interpolate(frames_[k], frames_[k + 1], s) * toolInverse_;
        // The solver's success flag is passed on unchanged, so an unreachable frame makes this
        // return false.
        return kinematics_.solve(flange, seed, out);
    }
    const Joints& finalJoints() const override { return final_; }

private:
    std::vector<KDL::Frame> frames_;
    std::vector<double> knots_;
    KDL::Frame toolInverse_;
    ArmKinematics kinematics_;
    Joints final_;
};

// Largest rate and acceleration of the parameter under per-quantity limits:
// `slope[q]` is the largest change of quantity q per unit of the parameter.
TimeScaling scalingFor(double totalCost, const std::vector<double>& slope, const std::vector<double>& acc)
{
    // Nothing to move: an infinite rate makes the TimeScaling constructor keep its defaults.
    if (!(totalCost > kTiny)) return TimeScaling(std::numeric_limits<double>::infinity(), 1.0);
    double amax = std::numeric_limits<double>::infinity();
    for (std::size_t q = 0; q < slope.size(); ++q)
        if (slope[q] > kTiny) amax = std::min(amax, acc[q] / slope[q]);
    // When no quantity moves, the acceleration is set equal to the rate, so a motionless path
    // still gets a finite profile.
    if (!std::isfinite(amax)) amax = 1.0 / totalCost;
    // A rate of 1/totalCost lets the parameter cover 0 to 1 in exactly the full-speed time.
    return TimeScaling(1.0 / totalCost, amax);
}

}  // namespace

/* ---------- time scaling ---------- */

TimeScaling::TimeScaling(double vmax, double amax)
{
    if (!std::isfinite(vmax) || !(vmax > 0) || !(amax > 0)) return;  // nothing to move: no time at all
    acc_ = amax;
    // Triangle case: the peak rate is never reached. Accelerating to the midpoint covers 0.5 in
    // sqrt(1/amax) seconds. For example, vmax 2 and amax 1 give 4 ≥ 1, so tAcc is 1 and the peak
    // is 1.
    if (vmax * vmax / amax >= 1.0) {
        tAcc_ = std::sqrt(1.0 / amax);
        peak_ = amax * tAcc_;
    } else {
        tAcc_ = vmax / amax;
        peak_ = vmax;
        // Trapezoid case: the two ramps together cover vmax·tAcc, and the cruise covers the rest
        // at vmax. For example, vmax 0.5 and amax 1 give tAcc 0.5, ramps covering 0.25, and tFlat
        // 0.75/0.5 = 1.5 s.
        tFlat_ = (1.0 - vmax * tAcc_) / vmax;
    }
}

double TimeScaling::position(double t) const
{
    const double total = duration();
    if (t <= 0) return 0.0;
    if (t >= total) return 1.0;
    if (t < tAcc_) return 0.5 * acc_ * t * t;
    if (t < tAcc_ + tFlat_) return 0.5 * acc_ * tAcc_ * tAcc_ + peak_ * (t - tAcc_);
    const double left = total - t;
    // Deceleration mirrors the opening ramp, measured back from the end.
    return 1.0 - 0.5 * acc_ * left * left;
}

double TimeScaling::rate(double t) const
{
    const double total = duration();
    if (t <= 0 || t >= total) return 0.0;
    if (t < tAcc_) return acc_ * t;
    if (t < tAcc_ + tFlat_) return peak_;
    return acc_ * (total - t);
}

double Trajectory::timeToRest(double t) const
{
    // The time to stop from the current rate at the profile's acceleration: a rate of 0.5 with
    // acceleration 1 gives 0.5 s. It is zero when the profile has no positive acceleration.
    return scaling_.acceleration() > 0 ? scaling_.rate(t) / scaling_.acceleration() : 0.0;
}

/* ---------- trajectories ---------- */

std::unique_ptr<Trajectory> makeJointTrajectory(const std::vector<Joints>& points, const JointLimits& limits)
{
    std::vector<double> costs;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        double cost = 0;
        // A segment's cost is the time its slowest joint needs at its velocity limit; 0.2 rad at
        // 0.4 rad/s gives 0.5 s.
        for (int i = 0; i < 6; ++i) cost = std::max(cost, std::abs(points[k + 1][i] - points[k][i]) / limits.velocity[i]);
        costs.push_back(cost);
    }
    const Costs c = knotsOf(costs);
    std::vector<double> slope(6, 0.0), acc(limits.acceleration.begin(), limits.acceleration.end());
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const double span = c.knots[k + 1] - c.knots[k];
        if (span <= kTiny) continue;
        // span is cost/total and cost is at least Δq/velocity, so the slope is at most
        // velocity·total. The rate 1/total therefore keeps every joint within its velocity limit.
        for (int i = 0; i < 6; ++i) slope[i] = std::max(slope[i], std::abs(points[k + 1][i] - points[k][i]) / span);
    }
    return std::make_unique<JointTrajectory>(scalingFor(c.total, slope, acc), points, c.knots);
}

std::unique_ptr<Trajectory> makeCartesianTrajectory(const std::vector<KDL::Frame>& toolFrames, const KDL::Frame& tool,
                                                    const CartesianLimits& limits, const DhLengths& dh,
                                                    const Joints& finalJoints)
{
    std::vector<double> costs, lengths, angles;
    for (std::size_t k = 0; k + 1 < toolFrames.size(); ++k) {
        lengths.push_back((toolFrames[k + 1].p - toolFrames[k].p).Norm());
        angles.push_back(rotationAngle(toolFrames[k].M, toolFrames[k + 1].M));
        // The cost is the longer of the translation time and the rotation time.
        costs.push_back(std::max(lengths.back() / limits.linearVelocity, angles.back() / limits.angularVelocity));
    }
    const Costs c = knotsOf(costs);
    // Two quantities: index 0 is the linear distance and index 1 is the rotation angle.
    std::vector<double> slope(2, 0.0);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const double span = c.knots[k + 1] - c.knots[k];
        if (span <= kTiny) continue;
        slope[0] = std::max(slope[0], lengths[k] / span);
        slope[1] = std::max(slope[1], angles[k] / span);
    }
    const std::vector<double> acc = {limits.linearAcceleration, limits.angularAcceleration};
    return std::make_unique<CartesianTrajectory>(scalingFor(c.total, slope, acc), toolFrames, c.knots, tool, dh,
                                                 finalJoints);
}

/* ---------- curves ---------- */

namespace {

double hermite(double p0, double m0, double p1, double m1, double s)
{
    const double s2 = s * s, s3 = s2 * s;
    // Cubic Hermite basis: the value is p0 at s 0 and p1 at s 1, with slopes m0 and m1 at the two
    // ends.
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

// Catmull-Rom through values v (one coordinate), the ends with one-sided tangents.
template <typename Get>
double spline(std::size_t n, std::size_t segment, double s, Get value)
{
    // At the first segment the previous point is the segment start itself, and at the last the
    // next point is clamped to the end; this gives the one-sided tangents.
    const std::size_t prev = segment == 0 ? 0 : segment - 1;
    const std::size_t next = std::min(segment + 2, n - 1);
    const double m0 = (value(segment + 1) - value(prev)) / 2.0;
    const double m1 = (value(next) - value(segment)) / 2.0;
    return hermite(value(segment), m0, value(segment + 1), m1, s);
}

}  // namespace

std::vector<Joints> catmullRom(const std::vector<Joints>& points, int perSegment)
{
    std::vector<Joints> out;
    const std::size_t n = points.size();
    for (std::size_t seg = 0; seg + 1 < n; ++seg) {
        for (int j = 0; j < perSegment; ++j) {
            // s runs 0, 1/n, …, (n-1)/n. Each segment's end comes from the next segment or from
            // the final push, so no point repeats: 3 points with perSegment 4 give 9 points.
            // back() below needs at least one point.
            const double s = static_cast<double>(j) / perSegment;
            Joints q;
            for (int i = 0; i < 6; ++i) q[i] = spline(n, seg, s, [&](std::size_t k) { return points[k][i]; });
            out.push_back(q);
        }
    }
    out.push_back(points.back());
    return out;
}

std::vector<KDL::Frame> catmullRom(const std::vector<KDL::Frame>& frames, int perSegment)
{
    std::vector<KDL::Frame> out;
    const std::size_t n = frames.size();
    for (std::size_t seg = 0; seg + 1 < n; ++seg) {
        for (int j = 0; j < perSegment; ++j) {
            const double s = static_cast<double>(j) / perSegment;
            KDL::Vector p;
            for (int i = 0; i < 3; ++i) p(i) = spline(n, seg, s, [&](std::size_t k) { return frames[k].p(i); });
            // Position follows the spline, while orientation is blended only between the two ends
            // of the segment.
            out.push_back(KDL::Frame(interpolate(frames[seg], frames[seg + 1], s).M, p));
        }
    }
    out.push_back(frames.back());
    return out;
}

bool circleThrough(const KDL::Frame& a, const KDL::Frame& b, const KDL::Frame& c, int turns,
                   std::vector<KDL::Frame>& out)
{
    // w = u × v is normal to the plane of the three points; its squared length is near zero when
    // they are collinear.
    const KDL::Vector u = b.p - a.p, v = c.p - a.p, w = u * v;
    const double w2 = KDL::dot(w, w);
    if (w2 < 1e-14) return false;  // coincident or collinear points
    // Circumcentre a + (|u|²(v × w) + |v|²(w × u)) / (2|w|²). For example, a (1,0,0), b (0,1,0)
    // and c (-1,0,0) give the origin.
    const KDL::Vector center = a.p + (KDL::dot(u, u) * (v * w) + KDL::dot(v, v) * (w * u)) / (2.0 * w2);
    const double radius = (a.p - center).Norm();
    KDL::Vector normal = w;
    normal.Normalize();
    KDL::Vector e1 = a.p - center;
    e1.Normalize();
    // e1 points from the centre to a, and e2 is e1 turned 90° about the normal, so angles grow
    // from a towards b: in the example, b sits at 90° and c at 180°.
    const KDL::Vector e2 = normal * e1;
    auto angleOf = [&](const KDL::Vector& p) {
        const KDL::Vector d = p - center;
        double angle = std::atan2(KDL::dot(d, e2), KDL::dot(d, e1));
        return angle < 0 ? angle + 2 * kPi : angle;
    };
    // A positive turns count sweeps whole circles and ignores where c lies. Otherwise the arc ends
    // at c's angle, 180° in the example.
    const double sweep = turns > 0 ? 2 * kPi * turns : angleOf(c.p);
    // About one sample per degree, with at least 8 steps; a 180° arc gives about 180 steps.
    const int steps = std::max(8, static_cast<int>(std::ceil(sweep / (kPi / 180.0))));
    for (int j = 0; j <= steps; ++j) {
        const double angle = sweep * j / steps;
        const KDL::Vector p = center + radius * (std::cos(angle) * e1 + std::sin(angle) * e2);
        // Full circles keep a's orientation, while arcs blend the orientation from a to c.
        const KDL::Rotation r = turns > 0 ? a.M : interpolate(a, c, static_cast<double>(j) / steps).M;
        out.push_back(KDL::Frame(r, p));
    }
    // The last sample is replaced by c itself, so an arc ends exactly on c's position and
    // orientation.
    if (turns <= 0) out.back() = c;
    return true;
}

KDL::Frame interpolate(const KDL::Frame& a, const KDL::Frame& b, double s)
{
    const KDL::Vector p = a.p + (b.p - a.p) * s;
    KDL::Vector axis;
    const double angle = (a.M.Inverse() * b.M).GetRotAngle(axis);
    // Nearly equal orientations skip the axis, which is undefined at zero angle.
    if (angle < kTiny) return KDL::Frame(a.M, p);
    // Turns from a by the share s of the relative angle, about the relative axis expressed in a's
    // frame.
    return KDL::Frame(a.M * KDL::Rotation::Rot2(axis, s * angle), p);
}

}  // namespace zarnsim
