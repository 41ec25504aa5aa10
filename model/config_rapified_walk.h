#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "framework/platform/ansi_string.h"
#include "model/config_layout.h"

// Steps through a config file in the rapified form: the header, the class
// bodies from the root's at offset 16 through the absolute offsets of their
// class entries, each body's entries and arrays. It finds the strings that
// the rule takes for paths, and every offset field that an edit must move:
// the enum table's offset in the header, each class entry's body offset,
// and the end-of-class offset that the game's own tools write after a body's
// last entry (there exactly when the next body, or the enum table, begins
// four bytes after it). An offset that points past the end of the file is
// kept as it is, and the bytes after the last class are then not examined.
// It stops with CModelFormatException (damaged), naming the offset, where a
// body offset points outside the file or into another body, a string has no
// zero, or a record is cut off or of an unknown type.
class CConfigRapifiedWalk {
public:
    CConfigRapifiedWalk(std::string_view bytes, CString fileName, ConfigPaths paths);
    ConfigIndex Run();

    // Whether bytes begin as a rapified file does.
    static bool IsRapified(std::string_view bytes);

private:
    // A class body to walk: where it begins, and the classes it is in.
    struct Body {
        std::uint32_t offset;
        std::string classPath;
    };

    void WalkBody(const Body& body, std::vector<Body>& nested);
    void WalkArray(std::size_t depth, const ConfigPlace& place);
    void RefuseOverlappingBodies();
    void NoteEndOfClassFields();

    std::uint8_t Byte(const char* what);
    std::uint32_t Uint32(const char* what);
    void Skip(std::size_t size, const char* what);
    std::uint32_t CompressedInteger(const char* what);
    std::string_view String(const char* what);
    [[noreturn]] void Fail(const std::string& problem, std::size_t offset) const;

    std::string_view m_bytes;
    CString m_fileName;
    ConfigPaths m_paths;
    std::size_t m_position = 0;
    std::uint32_t m_enumOffset = 0;
    // Where the entries of each body walked lie: from its offset to just past its last entry.
    std::map<std::uint32_t, std::uint32_t> m_extents;
    // Slots and their places as the bodies are walked, put in file order at the end.
    std::vector<std::pair<PathSlot, ConfigPlace>> m_found;
    ConfigIndex m_index;
};
