/*
 * Searches a curve for the parameter s that meets a distance condition to a query point. Both
 * solvers take a terms function, which calls the virtual Evaluate and derives f, fPrime and the
 * distance from the result. SolveNewton drives f to the target within a bracket, while
 * SolveByHalving compares distances alone. Settings and hooks are shared atomics, and the
 * statistics, updated by SolveNewton, sit behind one mutex.
 */
#include "foundation/Equation.h"

#include "foundation/ErrorCodes.h"
#include "foundation/LogFile.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

std::atomic<double> gSolverTolerance{1e-8};
std::atomic<int> gDiagBeep{0};
std::atomic<void (*)(int, int)> gBeep{nullptr};
std::atomic<bool (*)()> gDrawingFrame{nullptr};

std::mutex gStatsLock;
SolverStatistics gStats;

void CountSolve(int iterations, bool failed)
{
    std::lock_guard<std::mutex> lock(gStatsLock);
    gStats.totalIterations += iterations;
    gStats.solves += 1;
    gStats.meanIterations = static_cast<double>(gStats.totalIterations) / static_cast<double>(gStats.solves);
    if (failed)
        gStats.failures += 1;
}

void ReportFailure(double s, double lo, double hi)
{
    bool report = false;
    {
        // The flag is copied under the lock and the message written after its release, so logging
        // does not hold up other solves.
        std::lock_guard<std::mutex> lock(gStatsLock);
        report = gStats.reportFailures;
    }
    if (report)
        LogPrintfLevel(LogWarning, "Newton's method did not converge in [%g, %g], last estimate %g", lo, hi, s);
}

void BeepOnFailure()
{
    // Local copies keep a hook from turning null between the test and the call.
    auto beep = gBeep.load();
    auto drawing = gDrawingFrame.load();
    if (gDiagBeep.load() && beep && !(drawing && drawing()))
        beep(400, 50);
}

}  // namespace

void SetSolverTolerance(double tolerance) { gSolverTolerance.store(tolerance); }
double GetSolverTolerance() { return gSolverTolerance.load(); }
void SetDiagBeep(int on) { gDiagBeep.store(on); }

void SetSolverBeepHooks(void (*beep)(int, int), bool (*drawingFrame)())
{
    gBeep.store(beep);
    gDrawingFrame.store(drawingFrame);
}

SolverStatistics GetSolverStatistics()
{
    std::lock_guard<std::mutex> lock(gStatsLock);
    return gStats;
}

void ResetSolverStatistics()
{
    std::lock_guard<std::mutex> lock(gStatsLock);
    // The report flag is a setting, not a count, so it survives the reset.
    const bool report = gStats.reportFailures;
    gStats = SolverStatistics{};
    gStats.reportFailures = report;
}

void SetSolverReportFailures(bool on)
{
    std::lock_guard<std::mutex> lock(gStatsLock);
    gStats.reportFailures = on;
}

// The shared tolerance is read once here; a later SetSolverTolerance does not reach this object.
CEquation::CEquation() : mTolerance(gSolverTolerance.load()) {}

int CEquation::DistanceTerms3D(double s, EquationPoint& rec, double* distance)
{
    const int rc = Evaluate(s, rec);
    if (rc != 0)
        return rc;
    rec.difference = rec.point - rec.query;
    // f is zero where the difference is perpendicular to d1. With difference (2,0,0), d1 (1,0,0)
    // and d2 zero, f is 2 and fPrime 1, so a Newton step toward target 0 lowers s by 2.
    rec.f = WZVector3::Dot(rec.difference, rec.d1);
    rec.fPrime = WZVector3::Dot(rec.difference, rec.d2) + rec.d1.LengthSq();
    if (distance)
        *distance = rec.difference.Length();
    return 0;
}

int CEquation::DistanceTerms2D(double s, EquationPoint& rec, double* distance)
{
    const int rc = Evaluate(s, rec);
    if (rc != 0)
        return rc;
    rec.difference = rec.point - rec.query;
    const WZVector3& df = rec.difference;
    // Height is left out of f, fPrime and the distance, though rec.difference keeps its z.
    rec.f = df.x * rec.d1.x + df.y * rec.d1.y;
    rec.fPrime = df.x * rec.d2.x + df.y * rec.d2.y + rec.d1.x * rec.d1.x + rec.d1.y * rec.d1.y;
    if (distance)
        *distance = std::sqrt(df.x * df.x + df.y * df.y);
    return 0;
}

int CEquation::SolveNewton(double& s, double lo, double hi, EquationPoint& rec, TermsFn terms)
{
    const double lo0 = lo, hi0 = hi;
    // Written as a negation so that a NaN start also falls back to the midpoint.
    if (!(lo <= s && s <= hi))
        s = (lo + hi) / 2.0;
    int iterations = 0;
    for (int pass = 0; pass < 5; ++pass) {
        for (int step = 0; step < 25; ++step) {
            ++iterations;
            if ((this->*terms)(s, rec, nullptr) != 0) {
                CountSolve(iterations, true);
                return qvx::kErrNotFound;
            }
            double next = s - (rec.f - rec.target) / rec.fPrime;
            // A zero fPrime ends up here, and the search goes on from the middle.
            if (!std::isfinite(next))
                next = (lo + hi) / 2.0;
            // A step past an end goes only halfway there: from s = 4 with lo = 0, a step to -3
            // becomes 2.
            if (next < lo)
                next = (s + lo) / 2.0;
            else if (next > hi)
                next = (s + hi) / 2.0;
            // On success rec still holds the terms of the previous estimate, less than the
            // tolerance away from s.
            if (std::fabs(next - s) < mTolerance && step < 24) {
                s = next;
                CountSolve(iterations, false);
                return 0;
            }
            s = next;
        }
        // A pass that ends in the lower half cuts a quarter of the original width off the top and
        // restarts at the lower end: [0, 8] becomes [0, 6]. Otherwise the bracket stays and the
        // next pass starts from the original upper end.
        if (s < (lo + hi) / 2.0) {
            hi = hi - (hi0 - lo) / 4.0;
            s = lo0;
        } else {
            s = hi0;
        }
    }
    CountSolve(iterations, true);
    ReportFailure(s, lo0, hi0);
    BeepOnFailure();
    return qvx::kErrNotFound;
}

int CEquation::SolveByHalving(double& s, double lo, double hi, EquationPoint& rec, TermsFn terms)
{
    double m = (lo <= s && s <= hi) ? s : (lo + hi) / 2.0;
    double a = lo, b = hi;
    double da = 0.0, db = 0.0, dm = 0.0;
    if ((this->*terms)(a, rec, &da) != 0 || (this->*terms)(b, rec, &db) != 0 || (this->*terms)(m, rec, &dm) != 0)
        return qvx::kErrNotFound;
    // A tolerance this large accepts the starting point, with rec already evaluated there.
    if (mTolerance >= 9999999.9) {
        s = m;
        return 0;
    }
    for (int pass = 0; pass < 99; ++pass) {
        // The farther end moves halfway to the middle: with a = 0, m = 4, b = 8 and a farthest, a
        // becomes 2 and m 5.
        if (da > dm && da > db) {
            a = (a + m) / 2.0;
            if ((this->*terms)(a, rec, &da) != 0)
                return qvx::kErrNotFound;
        } else {
            b = (b + m) / 2.0;
            if ((this->*terms)(b, rec, &db) != 0)
                return qvx::kErrNotFound;
        }
        const double previous = dm;
        m = (a + b) / 2.0;
        if ((this->*terms)(m, rec, &dm) != 0)
            return qvx::kErrNotFound;
        // The tolerance applies to the change in distance, not in s. The caller's s is written
        // only on success.
        if (std::fabs(dm - previous) <= mTolerance) {
            s = m;
            return 0;
        }
    }
    return qvx::kErrNotFound;
}
