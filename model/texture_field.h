#pragma once

#include <cstring>
#include <string_view>

// The first 32 bytes of every SP3X face record: a path, normally zero-terminated.
inline constexpr int kTextureFieldSize = 32;
// The longest path a field holds with its terminating zero.
inline constexpr int kMaxTexturePath = kTextureFieldSize - 1;

// The name field of every SP3X tag, a zero-terminated name too: a proxy's
// name is edited in it.
inline constexpr int kTagNameFieldSize = 64;
inline constexpr int kMaxTagName = kTagNameFieldSize - 1;

// The field's text: its bytes up to the first zero, never past the field, so
// a field without a zero byte has a 32-byte text.
inline std::string_view TextureFieldText(const char* field)
{
    const void* zero = std::memchr(field, 0, kTextureFieldSize);
    const auto length = zero ? static_cast<const char*>(zero) - field : kTextureFieldSize;
    return {field, static_cast<std::size_t>(length)};
}
