/*
 * Writes the unit-cube points and axis normals that both LOD generations share, through
 * ByteWriter's little-endian appends.
 */
#include "byte_writer.h"

void WriteCubePoints(ByteWriter& out, std::int32_t count)
{
    // Bits 0, 1 and 2 of i pick -0.5 or 0.5 for x, y and z, so i = 5 gives (0.5, -0.5, 0.5);
    // counts above 8 repeat corners.
    for (std::int32_t i = 0; i < count; ++i) {
        out.Float(i & 1 ? 0.5f : -0.5f);
        out.Float(i & 2 ? 0.5f : -0.5f);
        out.Float(i & 4 ? 0.5f : -0.5f);
        out.Int32(0);  // point flags
    }
}

void WriteAxisNormals(ByteWriter& out, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        // i % 3 picks the axis, so i = 4 gives (0, 1, 0).
        out.Float(i % 3 == 0 ? 1.0f : 0.0f);
        out.Float(i % 3 == 1 ? 1.0f : 0.0f);
        out.Float(i % 3 == 2 ? 1.0f : 0.0f);
    }
}
