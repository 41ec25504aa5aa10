/*
 * Serializes sp3x models into MLOD bytes: a 12-byte header, then each LOD as its start (from
 * WriteLodStart), its faces, a TAGG marker, its tags, an optional end tag and its resolution.
 * Build chains AppendFileHeader and AppendLod, which can also be called alone to splice LODs.
 * Stored counts and sizes default to what is actually written unless an override is set.
 */
#include "sp3x_writer.h"

#include "byte_writer.h"

namespace sp3x {
namespace {

void WriteFace(ByteWriter& out, const Face& face)
{
    // Fixed UVs put the four corners on the unit square in order.
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {0, 0, 1, 1};
    // Each face takes 32 + 4 + 4 × 16 + 4 = 104 bytes, matching kFaceSize.
    out.Field(face.texture, 32);
    out.Int32(4);  // sides
    for (int corner = 0; corner < 4; ++corner) {
        out.Int32(face.vertices[corner]);
        out.Int32(0);  // normal index
        out.Float(kU[corner]);
        out.Float(kV[corner]);
    }
    out.Int32(0);  // face flags
}

void WriteTag(ByteWriter& out, const Tag& tag)
{
    out.Field(tag.name, 64);
    out.Int32(tag.size.value_or(static_cast<std::int32_t>(tag.data.size())));
    out.Bytes(tag.data);
}

}  // namespace

void AppendLod(std::string& bytes, const Lod& lod, std::vector<std::size_t>* textureFields)
{
    ByteWriter out(bytes);
    WriteLodStart(out, "SP3X", 0x100, lod);
    for (const Face& face : lod.faces) {
        // The size is read before the face is written, so it is where the texture field starts.
        if (textureFields)
            textureFields->push_back(bytes.size());
        WriteFace(out, face);
    }
    out.Bytes("TAGG");
    for (const Tag& tag : lod.tags)
        WriteTag(out, tag);
    if (lod.endTag)
        WriteTag(out, {"#EndOfFile#", lod.endTagData, std::nullopt});
    out.Float(lod.resolution);
}

Lod LodWithTextures(const std::vector<std::string>& textures)
{
    Lod lod;
    // With 8 points and 6 normals, the first face lies at FirstFaceOffset(8, 6) = 240.
    lod.points = 8;
    lod.normals = 6;
    for (const std::string& texture : textures)
        lod.faces.push_back({texture});
    return lod;
}

void AppendFileHeader(std::string& bytes, std::int32_t lodCount)
{
    ByteWriter out(bytes);
    out.Bytes("MLOD");
    out.Int32(0x101);
    out.Int32(lodCount);
}

std::string Build(const Model& model, std::vector<std::size_t>* textureFields)
{
    std::string bytes;
    AppendFileHeader(bytes, model.lodCount.value_or(static_cast<std::int32_t>(model.lods.size())));
    for (const Lod& lod : model.lods)
        AppendLod(bytes, lod, textureFields);
    return bytes + model.trailing;
}

}  // namespace sp3x
