// Writes the seed corpora of the fuzz targets: small models that reach every
// part of the walk, sound ones and damaged ones, and small config files of
// both forms.
// Usage: make_fuzz_corpus MODEL_DIR CONFIG_DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "p3dm_writer.h"
#include "rap_writer.h"
#include "sp3x_writer.h"

namespace {

using namespace std::string_literals;

// The LOD most model seeds start from: four texture slots, two with the same path, one with
// capitals in its name and one empty, plus two tags whose data is or holds NUL bytes.
sp3x::Lod Crate()
{
    sp3x::Lod lod = sp3x::LodWithTextures({"data\\crate_side.paa", "data\\crate_side.paa", "data\\Crate_Top.paa", ""});
    // The s suffix keeps the NULs inside the property data; a plain literal would end it after
    // "class".
    lod.tags = {{"#Property#", "class\0house\0"s}, {"#Mass#", std::string(32, '\0')}};
    return lod;
}

// Takes the LOD by value, so edit changes a copy and the caller's LOD stays as it was; captureless
// lambdas convert to the function pointer.
sp3x::Lod Edited(sp3x::Lod lod, void (*edit)(sp3x::Lod&))
{
    edit(lod);
    return lod;
}

// Drops the last dropped bytes of a built model, so the walk meets the end of the file where more
// bytes are due.
std::string Cut(const sp3x::Model& model, std::size_t dropped)
{
    const std::string bytes = sp3x::Build(model);
    return bytes.substr(0, bytes.size() - dropped);
}

// Writes P3DM over the four bytes at offset 12 of a built SP3X model, so bytes laid out for the
// earlier generation carry the later signature there.
std::string LaterFormat()
{
    std::string bytes = sp3x::Build(sp3x::Model{{Crate()}});
    bytes.replace(12, 4, "P3DM");
    return bytes;
}

p3dm::Lod LaterCrate()
{
    // Four faces pair a texture with a material in each mix of present and empty, one texture in
    // the #(...) form instead of a file path.
    p3dm::Lod lod = p3dm::LodWithPaths({{"data\\crate_co.paa", "data\\crate.rvmat"},
                                        {"", "data\\crate.rvmat"},
                                        {"#(argb,8,8,3)color(0,0,0,1,co)", ""},
                                        {"data\\crate_co.paa", ""}});
    // Face 1 counts three vertices yet keeps a value in its fourth slot, so bytes past the count
    // are not zero.
    lod.faces[1].vertexCount = 3;
    lod.faces[1].vertices[3] = 77;  // a triangle's stale 4th slot
    lod.tags = {{"proxy:\\ca\\weapons\\rpg7_proxy.01", std::string(12, '\1')},
                {"#Mass#", std::string(32, '\0'), std::nullopt, 0}};
    return lod;
}

p3dm::Lod EditedLater(p3dm::Lod lod, void (*edit)(p3dm::Lod&))
{
    edit(lod);
    return lod;
}

// Seeds of the later generation, and of files that mix both.
std::map<std::string, std::string> LaterSeeds()
{
    const p3dm::Lod crate = LaterCrate();
    // An SP3X LOD whose proxy tag differs in case from the P3DM one, placed between two P3DM LODs
    // so one file mixes both generations.
    sp3x::Lod withProxy = Crate();
    withProxy.tags.push_back({"Proxy:t72driver.01", std::string(12, '\1')});
    const auto cut = [](const p3dm::Model& model, std::size_t dropped) {
        const std::string bytes = p3dm::Build(model);
        return bytes.substr(0, bytes.size() - dropped);
    };
    // Each seed breaks one thing in the crate: an extreme resolution, bytes after the model, a
    // face of five vertices, a tag marker other than TAGG, a negative face count, a file 40 bytes
    // short, and data after the end tag.
    return {
        {"p3dm_crate.p3d", p3dm::Build({{crate, EditedLater(crate, [](p3dm::Lod& l) { l.resolution = 1e13f; })}})},
        {"p3dm_trailing_bytes.p3d", p3dm::Build({{crate}, std::nullopt, "trailing"})},
        {"mixed_generations.p3d", p3dm::Build({{crate, withProxy, crate}})},
        {"p3dm_bad_vertex_count.p3d", p3dm::Build({{EditedLater(crate, [](p3dm::Lod& l) { l.faces[0].vertexCount = 5; })}})},
        {"p3dm_no_tagg.p3d", p3dm::Build({{EditedLater(crate, [](p3dm::Lod& l) { l.tagg = "GGAT"; })}})},
        {"p3dm_negative_count.p3d", p3dm::Build({{EditedLater(crate, [](p3dm::Lod& l) { l.faceCount = -1; })}})},
        {"p3dm_unterminated.p3d", cut({{crate}}, 40)},
        {"p3dm_end_tag_data.p3d", p3dm::Build({{EditedLater(crate, [](p3dm::Lod& l) { l.endTagData = "8 bytes!"; })}})},
    };
}

std::map<std::string, std::string> Seeds()
{
    const sp3x::Lod crate = Crate();
    // Texts at the edges: no separator, 31 and 32 characters on either side of the bytes 0 to 30 a
    // texture field's text may use, stale bytes after a NUL, a second byte that is a backslash
    // after lead byte 0x95, and empty.
    const sp3x::Lod texts = sp3x::LodWithTextures({
        "data\\tex\\a.paa", "banana", std::string(31, 'p'), std::string(32, 'q'),
        "data\\a.paa\0stale\x01"s, "\x95\x5C\\data\\x.paa", "aaaa", "",
    });
    // Apart from the texts seed, each one damages the crate in one way: counts of LODs, faces or
    // points and tag sizes that are negative, too large or outside the file, a missing end tag,
    // cut files, and near misses of the end tag's name.
    return {
        {"crate.p3d", sp3x::Build(sp3x::Model{{crate, Edited(crate, [](sp3x::Lod& l) { l.resolution = sp3x::kGeometryResolution; })}})},
        {"texts.p3d", sp3x::Build(sp3x::Model{{texts}})},
        {"trailing_bytes.p3d", sp3x::Build(sp3x::Model{{crate}, std::nullopt, "data\\\0trailing"s})},
        {"end_tag_data.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.endTagData = "8 bytes!"; })}})},
        {"end_tag_names.p3d",
         sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) {
             // Near misses of #EndOfFile#: lower case, no closing #, a byte after it, and a NUL
             // then junk, which a comparison stopping at the NUL would take for the real name.
             l.tags = {{"#endoffile#", "x"}, {"#EndOfFile", ""}, {"#EndOfFile#x", ""}, {"#EndOfFile#\0junk"s, "y"}};
         })}})},
        {"no_faces.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.faces.clear(); }), crate}})},
        {"no_lods.p3d", sp3x::Build(sp3x::Model{{}})},
        {"negative_lod_count.p3d", sp3x::Build(sp3x::Model{{crate}, -1})},
        {"missing_lod.p3d", sp3x::Build(sp3x::Model{{crate}, 2})},
        {"negative_face_count.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.faceCount = -3; })}})},
        {"extra_face_count.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.faceCount = 9; })}})},
        {"wrapping_vertex_counts.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) {
             // Points and normals are zeroed while the stated counts are 0x10000000 and
             // 0x7FFFFFFF, far more than the file holds.
             l.points = l.normals = 0;
             l.pointCount = 0x10000000;
             l.normalCount = 0x7FFFFFFF;
         })}})},
        {"huge_vertex_count.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.pointCount = 0x01000000; })}})},
        {"negative_tag_size.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.tags[0].size = -8; })}})},
        {"tag_before_start.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.tags[0].size = -100000; })}})},
        {"tag_past_end.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.tags[1].size = 1000; })}})},
        {"no_end_tag.p3d", sp3x::Build(sp3x::Model{{Edited(crate, [](sp3x::Lod& l) { l.endTag = false; })}})},
        {"faces_cut_short.p3d", Cut(sp3x::Model{{crate}}, 400)},
        {"resolution_cut_short.p3d", Cut(sp3x::Model{{crate}}, 2)},
        {"header_only.p3d", sp3x::Build(sp3x::Model{{}}).substr(0, 6)},
        {"later_format.p3d", LaterFormat()},
    };
}

// Seeds of config files: a material in the text form and in the rapified
// form with and without end-of-class offsets.
std::map<std::string, std::string> ConfigSeeds()
{
    rap::Class stage;
    stage.entries = {rap::Value("texture", "vt\\data\\nohq.paa"), rap::Number("texGen", 1),
                     {rap::Entry::array, "uvTransform", {}, 0, rap::Array{{1, 0.5f, rap::Array{{"x"}}}}}};
    rap::File material;
    material.root.entries = {rap::Value("surfaceInfo", "vt\\data\\metal.bisurf"), rap::Nested("Stage1", stage),
                             {rap::Entry::declaredClass, "Declared"}, {rap::Entry::appendedArray, "more", {}, 0, rap::Array{{"y"}}}};
    material.enums = {{"first", 1}};
    rap::File community = material;
    // Without end-of-class offsets each body follows the last directly, which the rapified walk
    // tells apart by where the next body begins.
    community.endOfClassOffsets = false;
    rap::File brokenEnum = community;
    // Everything as in community except an enum offset set to a fixed value of its own.
    brokenEnum.enumOffset = 0xCF22;
    return {
        {"material.rvmat", "// a material\r\nsurfaceInfo = \"vt\\data\\metal.bisurf\";\r\n#include \"x.hpp\"\r\n"
                           "class Stage1 : Base { texture=\"vt\\say \"\"hi\"\".paa\"; aside[] = {1,{2,\"a\"}}; };\r\n"
                           "class Declared;\r\ndelete Old;\r\nMACRO(a, b);\r\nimpact = Hit_Glass;\r\n/* texture = \"x\"; */\r\n"},
        {"material_rapified.rvmat", rap::Build(material)},
        {"material_community.rvmat", rap::Build(community)},
        {"material_broken_enum.rvmat", rap::Build(brokenEnum)},
    };
}

void WriteSeeds(const std::filesystem::path& dir, const std::map<std::string, std::string>& seeds)
{
    // Missing parents are created too; binary mode writes NULs and CR LF pairs unchanged, and a
    // file of the same name is overwritten.
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(dir / name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong argument count returns 2 before anything is written; both model seed sets go into
    // MODEL_DIR, and their names differ, so neither overwrites the other.
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_corpus MODEL_DIR CONFIG_DIR\n";
        return 2;
    }
    WriteSeeds(argv[1], Seeds());
    WriteSeeds(argv[1], LaterSeeds());
    WriteSeeds(argv[2], ConfigSeeds());
    return 0;
}
