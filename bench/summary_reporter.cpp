#include "summary_reporter.h"

#include <iomanip>
#include <ostream>
#include <unistd.h>

#include "bench_names.h"

namespace {

std::string Note(const char* text)
{
    return *text ? std::string("  (") + text + ")" : std::string();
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

void SummaryReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    out << std::fixed << std::setprecision(3) << "\n";
    const Figures* floor = Find(bench::kReadFloor);
    const Figures* load = Find(bench::kLoad);
    const Figures* walk = Find(bench::kWalk);
    const Figures* replace = Find(bench::kReplace);
    const Figures* list = Find(bench::kList);
    const Figures* laterFloor = Find(bench::kP3dmReadFloor);
    const Figures* laterLoad = Find(bench::kP3dmLoad);
    const Figures* laterWalk = Find(bench::kP3dmWalk);
    const Figures* laterReplace = Find(bench::kP3dmReplace);
    const auto ratio = [&out](const char* name, const Figures* figures, const Figures* base, const char* target) {
        if (figures && base)
            out << name << figures->cpuTime / base->cpuTime << Note(target) << "\n";
    };
    const auto peak = [&out](const char* name, const Figures* figures, const char* target) {
        if (figures)
            out << name << figures->counters.at(bench::kPeakPerFile).value << Note(target) << "\n";
    };
    ratio("SP3X Load / floor:         ", load, floor, "target: 1.3 at most");
    ratio("SP3X walk alone / floor:   ", walk, floor, "what Load adds to the read");
    peak("SP3X Load peak heap / file:", load, "target: 1.1 at most");
    ratio("SP3X list / floor:         ", list, floor, "target: 1.2 at most");
    ratio("P3DM Load / floor:         ", laterLoad, laterFloor, "target: 1.2 at most");
    ratio("P3DM walk alone / floor:   ", laterWalk, laterFloor, "what Load adds to the read");
    peak("P3DM Load peak heap / file:", laterLoad, "");
    ratio("P3DM replace / floor:      ", laterReplace, laterFloor, "target: 2 at most");
    peak("P3DM replace peak / file:  ", laterReplace, "target: 2.2 at most");
    if (replace)
        out << "SP3X substitution:         " << std::setprecision(1)
            << replace->counters.at(bench::kFacesPerSecond).value / 1e6
            << " million faces per second  (target: 50 at least)\n";
    ConsoleReporter::Finalize();
}
