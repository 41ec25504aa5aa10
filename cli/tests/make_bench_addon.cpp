// Writes an addon of generated models and materials for timing veltrane-cli:
// COUNT models of about 100 KB each and COUNT text materials of about 1 KB,
// a hundred to a folder with a config.cpp that names them, every path under
// data\, the addon's prefix, but for the base game's textures that
// materials name. Of the textures the models and materials name, every other
// one is there; the materials name them as .tga as well, found as .paa.
// Usage: make_bench_addon FOLDER COUNT
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "sp3x_writer.h"

namespace {

// A visual LOD whose faces come in runs of one texture, as modelling tools write them.
sp3x::Lod VisualLod(int points, int faces, int model, float resolution)
{
    sp3x::Lod lod;
    lod.points = points;
    lod.normals = points;
    for (int face = 0; face < faces; ++face)
        lod.faces.push_back({"data\\m" + std::to_string(model % 97) + "_tex" + std::to_string(face / 80) + ".paa"});
    lod.tags = {{"#Property#", std::string("class\0house\0", 12)}};
    lod.resolution = resolution;
    return lod;
}

sp3x::Model BenchModel(int model)
{
    sp3x::Lod geometry = sp3x::LodWithTextures(std::vector<std::string>(12, ""));
    geometry.tags = {{"#Mass#", std::string(32, '\0')}};
    geometry.resolution = sp3x::kGeometryResolution;
    return sp3x::Model{{VisualLod(400, 640, model, 1.0f), VisualLod(100, 160, model, 2.0f), geometry}};
}

// A material of the Super shader as a 3D program writes it: colours, a
// stage per texture, the base game's thermal texture, a surface.
std::string BenchMaterial(int material)
{
    const std::string texture = "data\\m" + std::to_string(material % 97) + "_tex";
    std::string text = "ambient[]={1,1,1,1};\r\ndiffuse[]={1,1,1,1};\r\nforcedDiffuse[]={0,0,0,0};\r\n"
                       "emmisive[]={0,0,0,1};\r\nspecular[]={0.05,0.05,0.05,1};\r\nspecularPower=50;\r\n"
                       "PixelShaderID=\"Super\";\r\nVertexShaderID=\"Super\";\r\n"
                       "surfaceInfo=\"data\\wood.bisurf\";\r\n"
                       "class StageTI\r\n{\r\n\ttexture=\"a3\\data_f\\default_ti_ca.paa\";\r\n};\r\n";
    const std::string stages[] = {texture + "0.paa", texture + "1.tga", "#(argb,8,8,3)color(0.5,0.5,0.5,1,DT)", texture + "2.paa"};
    for (int stage = 0; stage < 4; ++stage) {
        text += "class Stage" + std::to_string(stage + 1) + "\r\n{\r\n\ttexture=\"" + stages[stage] +
                "\";\r\n\tuvSource=\"tex\";\r\n\tclass uvTransform\r\n\t{\r\n\t\taside[]={1,0,0};\r\n"
                "\t\tup[]={0,1,0};\r\n\t\tdir[]={0,0,0};\r\n\t\tpos[]={0,0,0};\r\n\t};\r\n};\r\n";
    }
    return text;
}

// The config of a folder of models: a class per model that names it and its first texture.
std::string BenchConfig(int first, int count)
{
    std::string text = "class CfgVehicles\r\n{\r\n";
    for (int model = first; model < std::min(first + 100, count); ++model) {
        text += "\tclass model" + std::to_string(model) + "\r\n\t{\r\n\t\tmodel = \"\\data\\models" + std::to_string(model / 100) +
                "\\model" + std::to_string(model) + ".p3d\";\r\n\t\thiddenSelectionsTextures[] = {\"data\\m" +
                std::to_string(model % 97) + "_tex0.paa\"};\r\n\t};\r\n";
    }
    return text + "};\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_bench_addon FOLDER COUNT\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::stoi(argv[2]);
    for (int model = 0; model < count; ++model) {
        const std::filesystem::path subfolder = folder / ("models" + std::to_string(model / 100));
        std::filesystem::create_directories(subfolder);
        std::ofstream(subfolder / ("model" + std::to_string(model) + ".p3d"), std::ios::binary) << sp3x::Build(BenchModel(model));
    }
    for (int first = 0; first < count; first += 100)
        std::ofstream(folder / ("models" + std::to_string(first / 100)) / "config.cpp", std::ios::binary) << BenchConfig(first, count);
    for (int material = 0; material < count; ++material) {
        const std::filesystem::path subfolder = folder / ("materials" + std::to_string(material / 100));
        std::filesystem::create_directories(subfolder);
        std::ofstream(subfolder / ("material" + std::to_string(material) + ".rvmat"), std::ios::binary) << BenchMaterial(material);
    }
    std::ofstream(folder / "$PBOPREFIX$") << "data\n";
    std::ofstream(folder / "wood.bisurf");
    for (int model = 0; model < 97; model += 2) {
        for (int texture = 0; texture < 8; ++texture)
            std::ofstream(folder / ("m" + std::to_string(model) + "_tex" + std::to_string(texture) + ".paa"));
    }
    return 0;
}
