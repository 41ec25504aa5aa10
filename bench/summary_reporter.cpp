/*
 * Adds a Markdown summary to the console reporter's usual output. ReportRuns passes each batch of
 * runs to the console table. It also keeps, by function name, the adjusted CPU time and counters
 * of each run that succeeded and is not an aggregate other than the median. Finalize then walks
 * kRows in order and looks up each row's benchmark and the read floor of the same model. It
 * derives the row's value and prints it with its target and verdict, ahead of the console
 * reporter's own ending. Figures are recorded only in ReportRuns, so the table stays empty unless
 * runs were reported before Finalize.
 */
#include "summary_reporter.h"

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "bench_names.h"

namespace {

// Picks how Finalize turns a row's recorded figures into the printed value: a CPU-time ratio
// against the floor, a counter taken as is, or a counter scaled to millions.
enum class Measure {
    perFloor,              // CPU time against the model's read into a new buffer
    peakPerFile,           // peak heap against the file size
    millionFacesPerSecond,
};

// With bound none the row prints an empty target and verdict, and limit is never read.
struct Goal {
    enum Bound { none, atMost, atLeast } bound = none;
    double limit = 0;
};

// model and figure are joined by bench::Name into the name the benchmark ran under; title and the
// model's label fill the first two columns.
struct Row {
    const char* title;
    const char* model;
    const char* figure;
    Measure measure;
    Goal goal;
};

using bench::kList;
using bench::kLoad;
using bench::kP3dmFew;
using bench::kP3dmMany;
using bench::kSp3xFew;
using bench::kSp3xMany;
using bench::kWalk;
constexpr Measure kPerFloor = Measure::perFloor;
constexpr Measure kPeak = Measure::peakPerFile;
constexpr Measure kPerSecond = Measure::millionFacesPerSecond;

// The summary's rows in printed order; a row whose benchmark did not run is left out, so a
// filtered run prints only its own rows.
const Row kRows[] = {
    {"load / read", kSp3xFew, kLoad, kPerFloor, {Goal::atMost, 1.3}},
    {"load / read", kSp3xMany, kLoad, kPerFloor, {Goal::atMost, 1.3}},
    {"load / read", kP3dmFew, kLoad, kPerFloor, {Goal::atMost, 1.2}},
    {"load / read", kP3dmMany, kLoad, kPerFloor, {Goal::atMost, 1.2}},
    {"walk alone / read", kSp3xFew, kWalk, kPerFloor, {}},
    {"walk alone / read", kP3dmFew, kWalk, kPerFloor, {}},
    {"list / read", kSp3xFew, kList, kPerFloor, {Goal::atMost, 1.2}},
    {"list / read", kSp3xMany, kList, kPerFloor, {Goal::atMost, 1.2}},
    {"list / read", kP3dmFew, kList, kPerFloor, {Goal::atMost, 1.2}},
    {"list / read", kP3dmMany, kList, kPerFloor, {Goal::atMost, 1.2}},
    {"replace / read", kP3dmFew, bench::kReplace, kPerFloor, {Goal::atMost, 2}},
    {"load peak heap / file", kSp3xFew, kLoad, kPeak, {Goal::atMost, 1.1}},
    {"load peak heap / file", kSp3xMany, kLoad, kPeak, {Goal::atMost, 1.1}},
    {"load peak heap / file", kP3dmFew, kLoad, kPeak, {}},
    {"load peak heap / file", kP3dmMany, kLoad, kPeak, {}},
    {"replace peak heap / file", kP3dmFew, bench::kReplace, kPeak, {Goal::atMost, 2.2}},
    {"list pass, million faces / s", kSp3xFew, bench::kListPass, kPerSecond, {}},
    {"list pass, million faces / s", kSp3xMany, bench::kListPass, kPerSecond, {}},
    {"list pass, million faces / s", kP3dmFew, bench::kListPass, kPerSecond, {}},
    {"list pass, million faces / s", kP3dmMany, bench::kListPass, kPerSecond, {}},
    {"substitution, million faces / s", kSp3xFew, bench::kSubstitution, kPerSecond, {Goal::atLeast, 50}},
};

// Any model that is not one of the first three gets the last label.
const char* ModelLabel(const std::string& model)
{
    if (model == kSp3xFew)
        return "SP3X, few paths in runs";
    if (model == kSp3xMany)
        return "SP3X, 2,000 paths in turn";
    return model == kP3dmFew ? "P3DM, few paths in runs" : "P3DM, 2,000 paths in turn";
}

std::string GoalText(const Goal& goal)
{
    if (goal.bound == Goal::none)
        return "";
    std::ostringstream text;
    // A fresh stream prints the limit in its default format, so {atMost, 1.3} becomes "1.3 at
    // most".
    text << goal.limit << (goal.bound == Goal::atMost ? " at most" : " at least");
    return text.str();
}

const char* Verdict(const Goal& goal, double value)
{
    if (goal.bound == Goal::none)
        return "";
    // The limit itself counts as met, so a value equal to an at-most limit is "met".
    const bool met = goal.bound == Goal::atMost ? value <= goal.limit : value >= goal.limit;
    return met ? "met" : "MISSED";
}

// When and where the figures were measured: the date, the cores, and the
// load of the machine, which the CPU times leave out but not entirely.
std::string Circumstances()
{
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    double load[1] = {0};
    std::ostringstream text;
    text << "Measured on " << date << " on " << sysconf(_SC_NPROCESSORS_ONLN) << " cores";
    // getloadavg returns how many samples it filled, so the load is printed only when the one
    // sample asked for was got; the fixed precision touches only this stream.
    if (getloadavg(load, 1) == 1)
        text << ", load average " << std::setprecision(1) << std::fixed << load[0] << " at the end";
    return text.str();
}

}  // namespace

// Colours only on a terminal, so that the output stays plain in logs.
SummaryReporter::SummaryReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
{
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Failed runs are dropped, and of the aggregates only the median is kept, so a mean or
        // deviation never takes its place; a later run under the same function name replaces the
        // earlier one's figures.
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
            continue;
        m_figures[run.run_name.function_name] = {run.GetAdjustedCPUTime(), run.counters};
    }
}

const SummaryReporter::Figures* SummaryReporter::Find(const std::string& name) const
{
    const auto found = m_figures.find(name);
    return found == m_figures.end() ? nullptr : &found->second;
}

// The rows whose benchmarks ran, and their floors where they need one.
void SummaryReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    out << "\n" << Circumstances() << ":\n\n";
    // The second line is Markdown's alignment row, which right-aligns the measured column.
    out << "| Figure | Model | Measured | Target | |\n|:--|:--|--:|:--|:--|\n";
    for (const Row& row : kRows) {
        const Figures* figures = Find(bench::Name(row.model, row.figure));
        // The floor is looked up for every row, but only the ratio rows use it.
        const Figures* floor = Find(bench::Name(row.model, bench::kReadFloor));
        std::optional<double> value;
        // Peak and per-second rows take their value from the run's counters and need no floor.
        if (figures && row.measure == kPeak)
            value = figures->counters.at(bench::kPeakPerFile).value;
        else if (figures && row.measure == kPerSecond)
            value = figures->counters.at(bench::kFacesPerSecond).value / 1e6;
        else if (figures && floor)
            value = figures->cpuTime / floor->cpuTime;
        // No value means the benchmark, or for a ratio its floor, did not run, so the row is left
        // out.
        if (!value)
            continue;
        // Millions of faces per second get one decimal, ratios and peaks two.
        const int decimals = row.measure == kPerSecond ? 1 : 2;
        out << "| " << row.title << " | " << ModelLabel(row.model) << " | " << std::fixed
            << std::setprecision(decimals) << *value << " | " << GoalText(row.goal) << " | "
            << Verdict(row.goal, *value) << " |\n";
    }
    // The console reporter's own ending follows the summary.
    ConsoleReporter::Finalize();
}
