/*
 * Serialises test models of the later MLOD generation into bytes, and can mix in SP3X LODs from
 * the sp3x writer. Build writes the file header with the LOD count, then each LOD according to its
 * variant type, then any trailing bytes. A P3DM LOD is the shared start, its faces, the tagg
 * bytes, its tags, an optional end tag and its resolution.
 */
#include "p3dm_writer.h"

#include "byte_writer.h"

namespace p3dm {
namespace {

// Every face is written with four corners whatever vertexCount says; corner c uses normal index c
// and the unit-square UV (kU[c], kV[c]).
void WriteFace(ByteWriter& out, const Face& face)
{
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {0, 0, 1, 1};
    out.Int32(face.vertexCount);
    for (int corner = 0; corner < 4; ++corner) {
        out.Int32(face.vertices[corner]);
        out.Int32(corner);  // normal index
        out.Float(kU[corner]);
        out.Float(kV[corner]);
    }
    out.Int32(0);  // face flags
    out.Terminated(face.texture);
    out.Terminated(face.material);
}

void WriteTag(ByteWriter& out, const Tag& tag)
{
    // The active flag is a single byte placed before the name.
    out.Bytes(std::string(1, tag.active));
    out.Terminated(tag.name);
    // The stored size comes from size when it is set, so a test can make it disagree with the
    // data.
    out.Int32(tag.size.value_or(static_cast<std::int32_t>(tag.data.size())));
    out.Bytes(tag.data);
}

void AppendLod(std::string& bytes, const Lod& lod)
{
    ByteWriter out(bytes);
    WriteLodStart(out, "P3DM", 256, lod);
    for (const Face& face : lod.faces)
        WriteFace(out, face);
    out.Bytes(lod.tagg);
    for (const Tag& tag : lod.tags)
        WriteTag(out, tag);
    if (lod.endTag)
        WriteTag(out, {"#EndOfFile#", lod.endTagData, std::nullopt, 1});
    out.Float(lod.resolution);
}

}  // namespace

Lod LodWithPaths(const std::vector<std::pair<std::string, std::string>>& paths)
{
    Lod lod;
    // 8 points and 6 normals cover the vertex indices 0..3 and normal indices 0..3 that every face
    // uses.
    lod.points = 8;
    lod.normals = 6;
    for (const auto& [texture, material] : paths)
        lod.faces.push_back({texture, material});
    return lod;
}

std::string Build(const Model& model)
{
    std::string bytes;
    // The stored LOD count can be overridden so that it disagrees with the LODs written.
    sp3x::AppendFileHeader(bytes, model.lodCount.value_or(static_cast<std::int32_t>(model.lods.size())));
    for (const AnyLod& lod : model.lods) {
        if (const Lod* later = std::get_if<Lod>(&lod))
            AppendLod(bytes, *later);
        else
            sp3x::AppendLod(bytes, std::get<sp3x::Lod>(lod));
    }
    return bytes + model.trailing;
}

}  // namespace p3dm
