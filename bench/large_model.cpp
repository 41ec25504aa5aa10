#include "large_model.h"

#include <iterator>
#include <random>
#include <string_view>

#include "framework/file.h"
#include "p3dm_writer.h"

namespace {

constexpr int kLodCount = 8;
constexpr std::size_t kFileHeaderSize = 12;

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

// Faces come in runs of one path, as modelling tools leave them, with path
// and run length drawn at random so that no pattern repeats.
template <class Face, std::size_t kChoices>
void AddFaces(std::vector<Face>& faces, std::size_t count, const Face (&choices)[kChoices], std::minstd_rand& random)
{
    std::uniform_int_distribution<std::size_t> choice(0, kChoices - 1);
    std::uniform_int_distribution<int> runLength(1, 32);
    faces.reserve(count);
    while (faces.size() < count) {
        const Face& face = choices[choice(random)];
        for (int run = runLength(random); run > 0 && faces.size() < count; --run)
            faces.push_back(face);
    }
}

// The counts and tags of large LODs of either generation.
template <class Lod>
void Shape(Lod& lod, int index)
{
    lod.points = 250'000 + 1000 * index;
    lod.normals = 210'000;
    lod.resolution = index + 1 < kLodCount ? static_cast<float>(index + 1) : 1e13f;
}

std::string LargeSp3xLod(int index, std::minstd_rand& random, LargeModel& model)
{
    static const sp3x::Face kFaces[] = {{kTextures[0]}, {kTextures[1]}, {kTextures[2]}, {kTextures[3]},
                                        {kTextures[4]}, {kTextures[5]}, {kTextures[6]}, {kTextures[7]}};
    sp3x::Lod lod;
    Shape(lod, index);
    AddFaces(lod.faces, 250'000, kFaces, random);
    lod.tags = {{"#Property#", std::string("class\0tank\0", 11)},
                {"#Mass#", std::string(4 * static_cast<std::size_t>(lod.points), '\0')}};
    for (const sp3x::Face& face : lod.faces)
        model.facesWithSource += face.texture.find(LargeModel::kSp3xSource) != std::string::npos;
    model.faces += lod.faces.size();
    return sp3x::Build(sp3x::Model{{lod}, kLodCount});
}

std::string LargeP3dmLod(int index, std::minstd_rand& random, LargeModel& model)
{
    static const p3dm::Face kFaces[] = {
        {kP3dmPaths[0].first, kP3dmPaths[0].second}, {kP3dmPaths[1].first, kP3dmPaths[1].second},
        {kP3dmPaths[2].first, kP3dmPaths[2].second}, {kP3dmPaths[3].first, kP3dmPaths[3].second},
        {kP3dmPaths[4].first, kP3dmPaths[4].second}, {kP3dmPaths[5].first, kP3dmPaths[5].second},
    };
    p3dm::Lod lod;
    Shape(lod, index);
    AddFaces(lod.faces, 170'000, kFaces, random);
    lod.tags = {{"#Property#", std::string("class\0tank\0", 11)},
                {"proxy:\\ca\\weapons\\m2_proxy.01", std::string(static_cast<std::size_t>(lod.points), '\x01')},
                {"#Mass#", std::string(4 * static_cast<std::size_t>(lod.points), '\0')}};
    model.faces += lod.faces.size();
    model.facesWithSource += lod.faces.size();
    return p3dm::Build({{lod}, kLodCount});
}

}  // namespace

LargeModel WriteLargeModel(const std::string& path, LodFormat generation)
{
    CFile out;
    CFileException error;
    if (!out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error))
        throw error;
    std::minstd_rand random(20030);
    LargeModel model;
    for (int index = 0; index < kLodCount; ++index) {
        const std::string bytes = generation == LodFormat::sp3x ? LargeSp3xLod(index, random, model)
                                                                : LargeP3dmLod(index, random, model);
        // The first LOD is written with the file header, which counts all of them.
        const std::string_view written = std::string_view(bytes).substr(index == 0 ? 0 : kFileHeaderSize);
        out.Write(written.data(), static_cast<std::uint32_t>(written.size()));
        model.size += written.size();
    }
    // On disk before the first benchmark, so that no write-back runs during one.
    out.Flush();
    out.Close();
    return model;
}
