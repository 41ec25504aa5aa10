#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Builds rapified config files (materials, config.bin) in memory for tests
// and the fuzzer: class bodies laid out as the game's tools lay them out,
// each class's body after its parent's, depth first, every offset computed.
namespace rap {

struct Entry;

// A class body: its base class's name, empty when none, and its entries.
struct Class {
    std::string base;
    std::vector<Entry> entries;
};

// An array: its elements are strings, numbers, or nested arrays.
struct Array {
    std::vector<std::variant<std::string, std::int32_t, float, Array>> elements;
};

struct Entry {
    enum Type { classBody, stringValue, intValue, floatValue, array, appendedArray, declaredClass, deletion };
    Type type;
    std::string name{};
    std::string text{};              // of a string value
    std::int32_t number = 0;         // of an int or float value
    Array elements{};                // of an array
    std::vector<Class> body{};       // of a class: one class, or none for a declaration
};

struct File {
    Class root;
    // After every class body, the offset where its subtree ends, as the
    // game's own tools write it; community tools leave it out.
    bool endOfClassOffsets = true;
    std::vector<std::pair<std::string, std::int32_t>> enums;
    // The stored enum offset, when it must differ from where the table lies.
    std::optional<std::uint32_t> enumOffset{};
};

Entry Value(std::string name, std::string text);
Entry Number(std::string name, std::int32_t number);
Entry Nested(std::string name, Class body);

std::string Build(const File& file);

}  // namespace rap
