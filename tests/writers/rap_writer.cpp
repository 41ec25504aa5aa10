/*
 * Serialises a tree of classes, arrays and enums into a binary file that starts with four
 * signature bytes. Build writes a 16-byte header, the root class subtree through Writer, and then
 * the enum table, and it patches the header's enum offset once that is known. Writer writes a
 * class body, then the subtree of each nested class after it. It back-patches each class entry's
 * offset field with where that subtree starts and, when enabled, the class's end-of-class field
 * with where its whole subtree ends. Counts use CompressedInteger; fixed numbers are written
 * through ByteWriter as little-endian 32-bit values.
 */
#include "rap_writer.h"

#include <cstring>

#include "byte_writer.h"

namespace rap {
namespace {

// Seven bits per byte, lowest first, with 0x80 set on every byte but the last: 300 becomes 0xAC
// 0x02, and 0 still writes one zero byte.
void CompressedInteger(std::string& out, std::uint32_t value)
{
    do {
        const auto low = static_cast<char>(value & 0x7F);
        value >>= 7;
        out.push_back(static_cast<char>(low | (value ? 0x80 : 0)));
    } while (value);
}

// Overwrites four bytes already written at at with value, in little-endian order.
void PatchUint32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        out[at + static_cast<std::size_t>(byte)] = static_cast<char>(value >> (8 * byte));
}

// Each element is a type byte followed by its value; a nested array recurses and writes its own
// compressed count.
void WriteArray(std::string& out, const Array& array)
{
    ByteWriter writer(out);
    CompressedInteger(out, static_cast<std::uint32_t>(array.elements.size()));
    for (const auto& element : array.elements) {
        if (const auto* text = std::get_if<std::string>(&element)) {
            out.push_back(0);
            writer.Terminated(*text);
        } else if (const auto* number = std::get_if<std::int32_t>(&element)) {
            out.push_back(2);
            writer.Int32(*number);
        } else if (const auto* real = std::get_if<float>(&element)) {
            out.push_back(1);
            writer.Float(*real);
        } else {
            out.push_back(3);
            WriteArray(out, std::get<Array>(element));
        }
    }
}

class Writer {
public:
    Writer(std::string& out, bool endOfClassOffsets) : m_out(out), m_bEndOfClassOffsets(endOfClassOffsets) {}

    // Writes the body of a class and then its classes' subtrees, and fills
    // in its end-of-class field with where its subtree ends.
    void WriteSubtree(const Class& body)
    {
        ByteWriter writer(m_out);
        writer.Terminated(body.base);
        CompressedInteger(m_out, static_cast<std::uint32_t>(body.entries.size()));
        // Class entries leave a zero offset field, and their positions are kept here so each child
        // body can be written after this body and its field filled in.
        std::vector<std::pair<std::size_t, const Class*>> nested;  // body offset fields to fill in
        for (const Entry& entry : body.entries)
            WriteEntry(entry, nested);
        // When enabled, the end-of-class field comes right after the last entry and before any
        // child body.
        const std::size_t endField = m_out.size();
        if (m_bEndOfClassOffsets)
            writer.Int32(0);
        for (const auto& [field, child] : nested) {
            // A child's body starts wherever the output stands now, after the parent and the
            // subtrees of all earlier siblings.
            PatchUint32(m_out, field, static_cast<std::uint32_t>(m_out.size()));
            WriteSubtree(*child);
        }
        if (m_bEndOfClassOffsets)
            PatchUint32(m_out, endField, static_cast<std::uint32_t>(m_out.size()));
    }

private:
    void WriteEntry(const Entry& entry, std::vector<std::pair<std::size_t, const Class*>>& nested)
    {
        ByteWriter writer(m_out);
        switch (entry.type) {
        case Entry::classBody:
            m_out.push_back(0);
            writer.Terminated(entry.name);
            // Records where the offset field goes before writing its zero; body must hold at least
            // one class, and only the first is used.
            nested.emplace_back(m_out.size(), &entry.body.front());
            writer.Int32(0);
            break;
        case Entry::stringValue:
            m_out.push_back(1);
            m_out.push_back(0);
            writer.Terminated(entry.name);
            writer.Terminated(entry.text);
            break;
        case Entry::intValue:
            m_out.push_back(1);
            m_out.push_back(2);
            writer.Terminated(entry.name);
            writer.Int32(entry.number);
            break;
        case Entry::floatValue:
            m_out.push_back(1);
            m_out.push_back(1);
            writer.Terminated(entry.name);
            // Float entries store the integer number converted to float.
            writer.Float(static_cast<float>(entry.number));
            break;
        case Entry::array:
            m_out.push_back(2);
            writer.Terminated(entry.name);
            WriteArray(m_out, entry.elements);
            break;
        case Entry::appendedArray:
            m_out.push_back(5);
            writer.Int32(1);
            writer.Terminated(entry.name);
            WriteArray(m_out, entry.elements);
            break;
        case Entry::declaredClass:
            m_out.push_back(3);
            writer.Terminated(entry.name);
            break;
        case Entry::deletion:
            m_out.push_back(4);
            writer.Terminated(entry.name);
            break;
        }
    }

    std::string& m_out;
    bool m_bEndOfClassOffsets;
};

}  // namespace

Entry Value(std::string name, std::string text)
{
    return {Entry::stringValue, std::move(name), std::move(text)};
}

Entry Number(std::string name, std::int32_t number)
{
    return {Entry::intValue, std::move(name), {}, number};
}

Entry Nested(std::string name, Class body)
{
    // The body is stored as the one class that WriteEntry reads through body.front().
    return {Entry::classBody, std::move(name), {}, 0, {}, {std::move(body)}};
}

std::string Build(const File& file)
{
    // The length argument of 4 keeps the leading zero byte, where a C-string constructor would
    // stop.
    std::string out("\0raP", 4);
    ByteWriter writer(out);
    writer.Int32(0);
    writer.Int32(8);
    // Occupies bytes 12..15, which PatchUint32 overwrites below.
    writer.Int32(0);  // the enum offset, filled in below
    Writer(out, file.endOfClassOffsets).WriteSubtree(file.root);
    // The enum table starts at the current end unless the file gives its own offset, so a test can
    // make the header point elsewhere.
    PatchUint32(out, 12, file.enumOffset.value_or(static_cast<std::uint32_t>(out.size())));
    writer.Int32(static_cast<std::int32_t>(file.enums.size()));
    for (const auto& [name, value] : file.enums) {
        writer.Terminated(name);
        writer.Int32(value);
    }
    return out;
}

}  // namespace rap
