#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// What a path in a model names: a face's texture, a face's material (the
// later generation only), or the model that a proxy selection places.
enum class PathKind : std::uint8_t { texture, material, proxy };

inline constexpr std::array<PathKind, 3> kAllPathKinds = {PathKind::texture, PathKind::material, PathKind::proxy};

// The name of a kind as users write it: "texture", "material", "proxy".
std::string_view PathKindName(PathKind kind);
std::optional<PathKind> PathKindNamed(std::string_view name);

// A set of kinds.
class PathKinds {
public:
    constexpr PathKinds() = default;
    constexpr PathKinds(PathKind kind) { Add(kind); }
    static constexpr PathKinds All()
    {
        PathKinds all;
        for (const PathKind kind : kAllPathKinds)
            all.Add(kind);
        return all;
    }

    constexpr void Add(PathKind kind) { m_bits |= Bit(kind); }
    constexpr bool Has(PathKind kind) const { return (m_bits & Bit(kind)) != 0; }

private:
    static constexpr std::uint8_t Bit(PathKind kind) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind)); }

    std::uint8_t m_bits = 0;
};
