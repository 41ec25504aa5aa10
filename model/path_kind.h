#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a path names: a model face's texture or material (the later
// generation's faces only), the model that a proxy selection places, in a
// material the texture of a stage or the surface of the whole; in a config
// file any string, which may name any file; and an addon's prefix, its path
// in the game, in its $PBOPREFIX$ file.
enum class PathKind : std::uint8_t { texture, material, proxy, surface, string, prefix };

inline constexpr std::array<PathKind, 6> kAllPathKinds = {PathKind::texture, PathKind::material, PathKind::proxy,
                                                          PathKind::surface, PathKind::string,   PathKind::prefix};

// The name of a kind as users write it: "texture", "material", "proxy",
// "surface", "string", "prefix".
std::string_view PathKindName(PathKind kind);
// The same for many: "textures", "materials", "proxies", "surfaces", "strings", "prefixes".
std::string_view PathKindPluralName(PathKind kind);
std::optional<PathKind> PathKindNamed(std::string_view name);
// Every kind's name, in the order of the kinds, with separator between them.
std::string PathKindNames(std::string_view separator);

// A set of kinds.
class PathKinds {
public:
    constexpr PathKinds() = default;
    constexpr PathKinds(PathKind kind) { Add(kind); }
    constexpr PathKinds(std::initializer_list<PathKind> kinds)
    {
        for (const PathKind kind : kinds)
            Add(kind);
    }
    static constexpr PathKinds All()
    {
        PathKinds all;
        for (const PathKind kind : kAllPathKinds)
            all.Add(kind);
        return all;
    }

    constexpr void Add(PathKind kind) { m_bits |= Bit(kind); }
    constexpr bool Has(PathKind kind) const { return (m_bits & Bit(kind)) != 0; }
    constexpr bool operator==(const PathKinds&) const = default;
    // The kinds in both sets.
    constexpr PathKinds operator&(PathKinds other) const
    {
        PathKinds both;
        both.m_bits = m_bits & other.m_bits;
        return both;
    }

private:
    static constexpr std::uint8_t Bit(PathKind kind) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind)); }

    std::uint8_t m_bits = 0;
};

// One T for each kind.
template <class T>
class ByPathKind {
public:
    T& operator[](PathKind kind) { return m_items[static_cast<std::size_t>(kind)]; }
    const T& operator[](PathKind kind) const { return m_items[static_cast<std::size_t>(kind)]; }

private:
    std::array<T, kAllPathKinds.size()> m_items{};
};

// The distinct non-empty paths of some kinds in a file, each once, byte for
// byte, each kind's in file order.
struct DistinctPathLists {
    PathKinds kinds;
    ByPathKind<std::vector<std::string_view>> paths;
};
