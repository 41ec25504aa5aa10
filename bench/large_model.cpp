#include "large_model.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "framework/platform/file.h"
#include "p3dm_writer.h"

namespace {

constexpr std::size_t kFileHeaderSize = 12;

// The LODs of a shape and the size of each.
struct ShapeCounts {
    int lods;
    std::size_t sp3xFaces;
    std::size_t p3dmFaces;
    std::int32_t points;
    std::int32_t normals;
};

constexpr ShapeCounts kFewInRuns{8, 250'000, 170'000, 250'000, 210'000};
constexpr ShapeCounts kManyInTurn{4, 600'000, 600'000, 10'000, 8'000};
constexpr std::size_t kManyPaths = 2000;

const ShapeCounts& CountsOf(PathShape shape)
{
    return shape == PathShape::fewInRuns ? kFewInRuns : kManyInTurn;
}

const std::string kTextures[] = {
    "vehicles\\m1a1\\hull_co.paa",     "vehicles\\m1a1\\turret_co.paa",
    "vehicles\\m1a1\\interior_co.paa", "vehicles\\m1a1\\track.pac",
    "data\\wheel_co.paa",              "data\\glass_ca.paa",
    "data\\metal_plate.paa",           "",
};

const std::pair<std::string, std::string> kP3dmPaths[] = {
    {"ca\\tracked\\m1a1\\data\\hull_co.paa", "ca\\tracked\\m1a1\\data\\hull.rvmat"},
    {"ca\\tracked\\m1a1\\data\\turret_co.paa", "ca\\tracked\\m1a1\\data\\turret.rvmat"},
    {"ca\\tracked\\m1a1\\data\\interior_co.paa", "ca\\tracked\\data\\interior.rvmat"},
    {"ca\\tracked\\data\\track_co.paa", "ca\\tracked\\data\\track.rvmat"},
    {"ca\\data\\glass_ca.paa", "ca\\data\\glass.rvmat"},
    {"ca\\data\\#(argb,8,8,3)color(0.5,0.5,0.5,1,co)", "ca\\data\\default.rvmat"},
};

// Folders of several depths and endings of several lengths, so that the
// many paths are 10 to 28 bytes long and share their beginnings and ends.
const char* const kManyFolders[] = {"data\\", "m1a1\\data\\", "vehicles\\tank\\", "o\\w\\"};
const char* const kManyEndings[] = {"_co.paa", ".paa", "_nohq.paa", "_smdi.paa", ".pac"};

std::string ManyPathsTexture(std::size_t n)
{
    return kManyFolders[n % 4] + ("t" + std::to_string(n)) + kManyEndings[n / 4 % 5];
}

std::string ManyPathsMaterial(std::size_t n)
{
    return std::string("ca\\") + kManyFolders[n % 4] + "t" + std::to_string(n) + ".rvmat";
}

// The numbers of the many paths in an order drawn at random.
std::vector<std::size_t> ManyPathsOrder(std::minstd_rand& random)
{
    std::vector<std::size_t> order(kManyPaths);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

std::vector<sp3x::Face> Sp3xPaths(PathShape shape, std::minstd_rand& random)
{
    std::vector<sp3x::Face> faces;
    if (shape == PathShape::fewInRuns) {
        for (const std::string& texture : kTextures)
            faces.push_back({texture});
    } else {
        for (const std::size_t n : ManyPathsOrder(random))
            faces.push_back({ManyPathsTexture(n)});
    }
    return faces;
}

std::vector<p3dm::Face> P3dmPaths(PathShape shape, std::minstd_rand& random)
{
    std::vector<p3dm::Face> faces;
    if (shape == PathShape::fewInRuns) {
        for (const auto& [texture, material] : kP3dmPaths)
            faces.push_back({texture, material});
    } else {
        for (const std::size_t n : ManyPathsOrder(random))
            faces.push_back({"ca\\" + ManyPathsTexture(n), ManyPathsMaterial(n)});
    }
    return faces;
}

// Hands out the faces of one LOD after another: in the few-in-runs shape in
// runs of one path, with path and run length drawn at random so that no
// pattern repeats; in the many-in-turn shape each path after the one before,
// on from where the last LOD stopped.
template <class Face>
class CFaceSource {
public:
    CFaceSource(PathShape shape, std::vector<Face> paths) : m_shape(shape), m_paths(std::move(paths)) {}

    std::vector<Face> Take(std::size_t count, std::minstd_rand& random)
    {
        std::vector<Face> faces;
        faces.reserve(count);
        std::uniform_int_distribution<std::size_t> choice(0, m_paths.size() - 1);
        std::uniform_int_distribution<int> runLength(1, 32);
        while (faces.size() < count) {
            if (m_shape == PathShape::manyInTurn) {
                faces.push_back(m_paths[m_next]);
                m_next = (m_next + 1) % m_paths.size();
                continue;
            }
            const Face& face = m_paths[choice(random)];
            for (int run = runLength(random); run > 0 && faces.size() < count; --run)
                faces.push_back(face);
        }
        return faces;
    }

    // Every path of the table appears: the LODs are far longer than it.
    std::size_t DistinctTextures() const
    {
        std::set<std::string> textures;
        for (const Face& face : m_paths) {
            if (!face.texture.empty())
                textures.insert(face.texture);
        }
        return textures.size();
    }

private:
    PathShape m_shape;
    std::vector<Face> m_paths;
    std::size_t m_next = 0;
};

// The counts and tags of large LODs of either generation.
template <class Lod>
void Shape(Lod& lod, int index, const ShapeCounts& counts)
{
    lod.points = counts.points + 1000 * index;
    lod.normals = counts.normals;
    lod.resolution = index + 1 < counts.lods ? static_cast<float>(index + 1) : 1e13f;
}

std::string LargeSp3xLod(int index, const ShapeCounts& counts, CFaceSource<sp3x::Face>& source,
                         std::minstd_rand& random, LargeModel& model)
{
    sp3x::Lod lod;
    Shape(lod, index, counts);
    lod.faces = source.Take(counts.sp3xFaces, random);
    lod.tags = {{"#Property#", std::string("class\0tank\0", 11)},
                {"#Mass#", std::string(4 * static_cast<std::size_t>(lod.points), '\0')}};
    for (const sp3x::Face& face : lod.faces)
        model.facesWithSource += face.texture.find(LargeModel::kSp3xSource) != std::string::npos;
    model.faces += lod.faces.size();
    return sp3x::Build(sp3x::Model{{lod}, counts.lods});
}

std::string LargeP3dmLod(int index, const ShapeCounts& counts, CFaceSource<p3dm::Face>& source,
                         std::minstd_rand& random, LargeModel& model)
{
    p3dm::Lod lod;
    Shape(lod, index, counts);
    lod.faces = source.Take(counts.p3dmFaces, random);
    lod.tags = {{"#Property#", std::string("class\0tank\0", 11)},
                {"proxy:\\ca\\weapons\\m2_proxy.01", std::string(static_cast<std::size_t>(lod.points), '\x01')},
                {"#Mass#", std::string(4 * static_cast<std::size_t>(lod.points), '\0')}};
    model.faces += lod.faces.size();
    model.facesWithSource += lod.faces.size();
    return p3dm::Build({{lod}, counts.lods});
}

// Writes the LODs that lodBytes(index) makes, the first with the file header, which counts all of them.
template <class LodBytes>
void WriteLods(CFile& out, int lodCount, LodBytes lodBytes, LargeModel& model)
{
    for (int index = 0; index < lodCount; ++index) {
        const std::string bytes = lodBytes(index);
        const std::string_view written = std::string_view(bytes).substr(index == 0 ? 0 : kFileHeaderSize);
        out.Write(written.data(), static_cast<std::uint32_t>(written.size()));
        model.size += written.size();
    }
}

}  // namespace

LargeModel WriteLargeModel(const std::string& path, LodFormat generation, PathShape shape)
{
    CFile out;
    CFileException error;
    if (!out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error))
        throw error;
    std::minstd_rand random(20030);
    const ShapeCounts& counts = CountsOf(shape);
    LargeModel model;
    if (generation == LodFormat::sp3x) {
        CFaceSource<sp3x::Face> source(shape, Sp3xPaths(shape, random));
        model.distinctTextures = source.DistinctTextures();
        WriteLods(out, counts.lods, [&](int index) { return LargeSp3xLod(index, counts, source, random, model); }, model);
    } else {
        CFaceSource<p3dm::Face> source(shape, P3dmPaths(shape, random));
        model.distinctTextures = source.DistinctTextures();
        WriteLods(out, counts.lods, [&](int index) { return LargeP3dmLod(index, counts, source, random, model); }, model);
    }
    // On disk before the first benchmark, so that no write-back runs during one.
    out.Flush();
    out.Close();
    return model;
}
