// Load, listing and replacement over models of about 250 MB or more of each
// generation and shape of path use, side by side with the floor that any load
// of each has to pay: the file read into a new buffer in one read.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_names.h"
#include "cli/text/path_list.h"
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
// when writing it fails. name is that of the model in the benchmarks' names.
class ModelFile {
public:
    ModelFile(const char* name, LodFormat generation, PathShape shape)
        : m_name(name),
          m_path("veltrane-bench-" + std::to_string(getpid()) + "-" + name + ".p3d"),
          m_model(WriteLargeModel(m_path.Get(), generation, shape))
    {
    }

    const char* Name() const { return m_name; }
    const std::string& Path() const { return m_path.Get(); }
    const LargeModel& Model() const { return m_model; }

private:
    const char* m_name;
    ScratchPath m_path;
    LargeModel m_model;
};

void OpenForReading(CFile& file, const std::string& path)
{
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error))
        throw error;
}

void LoadInto(CModelImage& image, const ModelFile& model, PathKinds listed = {})
{
    CFile file;
    OpenForReading(file, model.Path());
    image.Load(file, ModelGenerations::ofpAndLater, ModelIdentification::none, listed);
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

// What veltrane-cli list does with a model: load it, its walk gathering the
// distinct paths of every kind that a model holds, and list them.
void ListPaths(benchmark::State& state, const ModelFile& model)
{
    for (auto _ : state) {
        CModelImage image;
        LoadInto(image, model, kModelPathKinds);
        if (ListedPaths(image.Document(), kModelPathKinds)[PathKind::texture].size() != model.Model().distinctTextures)
            state.SkipWithError("the list does not hold every texture once");
    }
}

// The pass that lists the paths of every kind from an image whose walk
// gathered none, as after an edit (the dialog's list after a Change). The
// image was loaded long before, so that each pass reads it from memory.
void ListLoadedImage(benchmark::State& state, const ModelFile& model)
{
    CModelImage image;
    LoadInto(image, model);
    for (auto _ : state) {
        const ByPathKind<std::vector<std::string_view>> listed = ListedPaths(image.Document(), kModelPathKinds);
        benchmark::DoNotOptimize(listed[PathKind::texture].data());
    }
    state.counters[bench::kFacesPerSecond] = benchmark::Counter(
        static_cast<double>(model.Model().faces), benchmark::Counter::kIsIterationInvariantRate);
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

void Register(const char* figure, void (*run)(benchmark::State&, const ModelFile&), const ModelFile& model)
{
    // Timed in the process's CPU time, system time included: the file is read
    // from the page cache, and other work on the machine then does not count.
    benchmark::RegisterBenchmark(bench::Name(model.Name(), figure).c_str(),
                                 [run, &model](benchmark::State& state) { run(state, model); })
        ->Unit(benchmark::kMillisecond);
}

// Each model's figures follow its floor, so that they are measured side by side.
void RegisterFloorLoadAndList(const ModelFile& model)
{
    Register(bench::kReadFloor, ReadFileIntoNewBuffer, model);
    Register(bench::kLoad, LoadModel, model);
    Register(bench::kList, ListPaths, model);
    Register(bench::kListPass, ListLoadedImage, model);
}

void Describe(const ModelFile& model, const char* source)
{
    std::cerr << "  " << model.Name() << ": " << model.Model().size << " bytes, " << model.Model().faces
              << " faces, " << model.Model().distinctTextures << " distinct textures, "
              << model.Model().facesWithSource << " faces with \"" << source << "\"\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        std::cerr << "Writing the benchmark models...\n";
        const ModelFile sp3xFew(bench::kSp3xFew, LodFormat::sp3x, PathShape::fewInRuns);
        Describe(sp3xFew, LargeModel::kSp3xSource);
        const ModelFile sp3xMany(bench::kSp3xMany, LodFormat::sp3x, PathShape::manyInTurn);
        Describe(sp3xMany, LargeModel::kSp3xSource);
        const ModelFile p3dmFew(bench::kP3dmFew, LodFormat::p3dm, PathShape::fewInRuns);
        Describe(p3dmFew, LargeModel::kP3dmSource);
        const ModelFile p3dmMany(bench::kP3dmMany, LodFormat::p3dm, PathShape::manyInTurn);
        Describe(p3dmMany, LargeModel::kP3dmSource);

        RegisterFloorLoadAndList(sp3xFew);
        Register(bench::kWalk, WalkLoadedImage, sp3xFew);
        Register(bench::kSubstitution, ReplaceTexturePaths, sp3xFew);
        RegisterFloorLoadAndList(sp3xMany);
        RegisterFloorLoadAndList(p3dmFew);
        Register(bench::kWalk, WalkLoadedImage, p3dmFew);
        Register(bench::kReplace, ReplaceAllPaths, p3dmFew);
        RegisterFloorLoadAndList(p3dmMany);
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
