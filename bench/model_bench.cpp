// Load, listing and replacement over models of about 256 MB of each
// generation, side by side with the floor that any load has to pay: the file
// read into a new buffer in one read.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_names.h"
#include "heap_meter.h"
#include "large_model.h"
#include "model/model_image.h"
#include "model/model_walk.h"
#include "model/path_replacement.h"
#include "summary_reporter.h"

namespace {

// A path in the temporary folder whose file is removed with it.
class ScratchPath {
public:
    explicit ScratchPath(const std::string& name)
        : m_path((std::filesystem::temp_directory_path() / name).string())
    {
    }
    ~ScratchPath()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    ScratchPath(const ScratchPath&) = delete;
    ScratchPath& operator=(const ScratchPath&) = delete;

    const std::string& Get() const { return m_path; }

private:
    std::string m_path;
};

// A model file, written once for the whole run and removed after it, also
// when writing it fails.
class ModelFile {
public:
    explicit ModelFile(LodFormat generation)
        : m_generation(generation),
          m_path("veltrane-bench-" + std::to_string(getpid()) + (generation == LodFormat::p3dm ? "-p3dm" : "") + ".p3d"),
          m_model(WriteLargeModel(m_path.Get(), generation))
    {
    }

    LodFormat Generation() const { return m_generation; }
    const std::string& Path() const { return m_path.Get(); }
    const LargeModel& Model() const { return m_model; }

private:
    LodFormat m_generation;
    ScratchPath m_path;
    LargeModel m_model;
};

void OpenForReading(CFile& file, const std::string& path)
{
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error))
        throw error;
}

void LoadInto(CModelImage& image, const ModelFile& model)
{
    CFile file;
    OpenForReading(file, model.Path());
    image.Load(file, ModelGenerations::ofpAndLater);
    file.Close();
}

void ReportPeak(benchmark::State& state, const ModelFile& model, std::size_t peak)
{
    const auto size = static_cast<double>(model.Model().size);
    state.counters["file_bytes"] = benchmark::Counter(size, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["peak_heap_bytes"] =
        benchmark::Counter(static_cast<double>(peak), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters[bench::kPeakPerFile] = static_cast<double>(peak) / size;
}

void ReadFileIntoNewBuffer(benchmark::State& state, const ModelFile& model)
{
    for (auto _ : state) {
        CFile file;
        OpenForReading(file, model.Path());
        const auto size = static_cast<std::uint32_t>(file.Seek(0, CFile::end));
        file.Seek(0, CFile::begin);
        std::unique_ptr<char[]> buffer(new char[size]);
        if (file.Read(buffer.get(), size) != size)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.get());
        file.Close();
    }
}

void LoadModel(benchmark::State& state, const ModelFile& model)
{
    std::size_t peak = 0;
    for (auto _ : state) {
        CModelImage image;
        const std::size_t before = heap_meter::InUse();
        heap_meter::ResetPeak();
        LoadInto(image, model);
        peak = std::max(peak, heap_meter::Peak() - before);
        if (image.Layout().FaceCount() != model.Model().faces)
            state.SkipWithError("the index does not hold every face");
    }
    ReportPeak(state, model, peak);
}

// What Load adds to the floor: the walk over the image, its index included.
// Unlike the two reads it is not at the mercy of the page cache.
void WalkLoadedImage(benchmark::State& state, const ModelFile& model)
{
    CModelImage image;
    LoadInto(image, model);
    for (auto _ : state) {
        // The walk only reads the image, which the view it steps through wants writable.
        const ModelIndex index = CModelWalk(const_cast<char*>(image.Data()), image.Size(), CString()).Run();
        benchmark::DoNotOptimize(index.layout.lods.data());
    }
}

// What veltrane-cli list does with a model: load it and gather the distinct
// paths of every kind.
void ListPaths(benchmark::State& state, const ModelFile& model)
{
    for (auto _ : state) {
        CModelImage image;
        LoadInto(image, model);
        std::size_t paths = 0;
        for (const PathKind kind : kAllPathKinds)
            paths += image.DistinctPaths(kind).size();
        if (paths == 0)
            state.SkipWithError("no paths");
    }
}

std::size_t FieldsContaining(const CModelImage& image, std::string_view part)
{
    std::size_t fields = 0;
    image.Document().ForEachSlot(PathKind::texture, [&](std::size_t, const PathSlot&, const SlotText& text) {
        fields += text.path.find(part) != std::string_view::npos;
    });
    return fields;
}

// The dialog's substitution, in place over the SP3X texture fields.
void ReplaceTexturePaths(benchmark::State& state, const ModelFile& model)
{
    CModelImage image;
    LoadInto(image, model);

    // Swapping the two paths back and forth gives every run the same work
    // instead of paths that grow from run to run.
    const CString paths[2] = {LargeModel::kSp3xSource, LargeModel::kSp3xTarget};
    std::size_t from = 0;
    for (auto _ : state) {
        if (!image.ReplaceTexturePaths(paths[from], paths[1 - from]))
            state.SkipWithError("a path became too long");
        from = 1 - from;
    }
    if (FieldsContaining(image, paths[from].View()) != model.Model().facesWithSource)
        state.SkipWithError("the substitution missed faces");
    state.counters[bench::kFacesPerSecond] = benchmark::Counter(
        static_cast<double>(model.Model().faces), benchmark::Counter::kIsIterationInvariantRate);
}

// What veltrane-cli replace does with a loaded model: plan the replacement
// of every path and carry it out, here a splice that changes the texture and
// the material of every face. The peak holds the loaded image and its index
// besides what the replacement takes; it is that of the growing direction.
void ReplaceAllPaths(benchmark::State& state, const ModelFile& model)
{
    const std::size_t outside = heap_meter::InUse();
    CModelImage image;
    LoadInto(image, model);
    const std::string paths[2] = {LargeModel::kP3dmSource, LargeModel::kP3dmTarget};
    std::size_t from = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        heap_meter::ResetPeak();
        const CPathReplacement plan(image.Document(), PathKinds::All(), paths[from], paths[1 - from], CLeadByteSet());
        if (plan.ChangedCount() < 2 * model.Model().faces || !image.ReplaceAllOrNothing(plan))
            state.SkipWithError("the replacement missed faces");
        peak = std::max(peak, heap_meter::Peak() - outside);
        from = 1 - from;
    }
    ReportPeak(state, model, peak);
}

void Register(const char* name, void (*run)(benchmark::State&, const ModelFile&), const ModelFile& model)
{
    // Timed in the process's CPU time, system time included: the file is read
    // from the page cache, and other work on the machine then does not count.
    benchmark::RegisterBenchmark(name, [run, &model](benchmark::State& state) { run(state, model); })
        ->Unit(benchmark::kMillisecond);
}

void Describe(const ModelFile& model, const char* source)
{
    std::cerr << "  " << model.Model().size << " bytes, " << model.Model().faces << " faces, "
              << model.Model().facesWithSource << " of them with \"" << source << "\"\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        std::cerr << "Writing the benchmark models...\n";
        const ModelFile ofp(LodFormat::sp3x);
        Describe(ofp, LargeModel::kSp3xSource);
        const ModelFile later(LodFormat::p3dm);
        Describe(later, LargeModel::kP3dmSource);

        Register(bench::kReadFloor, ReadFileIntoNewBuffer, ofp);
        Register(bench::kLoad, LoadModel, ofp);
        Register(bench::kWalk, WalkLoadedImage, ofp);
        Register(bench::kList, ListPaths, ofp);
        Register(bench::kReplace, ReplaceTexturePaths, ofp);
        Register(bench::kP3dmReadFloor, ReadFileIntoNewBuffer, later);
        Register(bench::kP3dmLoad, LoadModel, later);
        Register(bench::kP3dmWalk, WalkLoadedImage, later);
        Register(bench::kP3dmReplace, ReplaceAllPaths, later);
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const CException& e) {
        std::cerr << e.GetErrorMessage() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
