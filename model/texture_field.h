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

// Writes text, at most 31 bytes, into a field: bytes 0 to 30 get the text and
// zeros after it; byte 31 gets a zero only when the text fills bytes 0 to 30,
// so that every written field stays terminated. text may lie in the field.
inline void StoreTextureFieldText(char* field, std::string_view text)
{
    char bytes[kTextureFieldSize] = {};
    text.copy(bytes, kTextureFieldSize);
    std::memcpy(field, bytes, kMaxTexturePath);
    if (text.size() == kMaxTexturePath)
        field[kMaxTexturePath] = 0;
}
