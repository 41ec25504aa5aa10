#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// Appends little-endian numbers and raw bytes to a model being written.
class ByteWriter {
public:
    explicit ByteWriter(std::string& bytes) : m_bytes(bytes) {}

    void Int32(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
    void Float(float value)
    {
        std::int32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Int32(bits);
    }
    void Bytes(const std::string& bytes) { m_bytes += bytes; }
    // bytes cut or zero-padded to size.
    void Field(const std::string& bytes, std::size_t size)
    {
        m_bytes += bytes.substr(0, size);
        m_bytes.append(size - std::min(size, bytes.size()), '\0');
    }
    // bytes and a terminating zero.
    void Terminated(const std::string& bytes)
    {
        m_bytes += bytes;
        m_bytes.push_back('\0');
    }

private:
    std::string& m_bytes;
};

// Points of a unit cube (x, y, z, flags) and axis normals, as both generations store them.
void WriteCubePoints(ByteWriter& out, std::int32_t count);
void WriteAxisNormals(ByteWriter& out, std::int32_t count);

// The start of a LOD of either generation, the same in both: its header
// with the stored counts, then its points and normals.
template <class Lod>
void WriteLodStart(ByteWriter& out, const char* signature, std::int32_t minorVersion, const Lod& lod)
{
    out.Bytes(signature);
    out.Int32(28);  // major version
    out.Int32(minorVersion);
    out.Int32(lod.pointCount.value_or(lod.points));
    out.Int32(lod.normalCount.value_or(lod.normals));
    out.Int32(lod.faceCount.value_or(static_cast<std::int32_t>(lod.faces.size())));
    out.Int32(0);  // LOD flags
    WriteCubePoints(out, lod.points);
    WriteAxisNormals(out, lod.normals);
}
