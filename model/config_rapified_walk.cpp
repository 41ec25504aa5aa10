/*
 * Walks a rapified config file from its header through every class body, collecting the strings
 * the rule counts as paths, their places, and the offset fields that must move along with edits.
 * Run seeds a stack with the root body; WalkBody reads one body's entries at m_position, queues
 * the bodies its class entries point to, and records its extent in m_extents, which later bodies
 * and the final overlap and end-of-class checks consult. Every read goes through Byte, Uint32,
 * Skip, CompressedInteger or String, which throw through Fail when the file ends early or a value
 * makes no sense.
 */
#include "model/config_rapified_walk.h"

#include <algorithm>
#include <iterator>

#include "model/model_format_exception.h"

namespace {

// The signature starts with a NUL, so its length is given; the literal alone would make an empty
// view.
constexpr std::string_view kSignature("\0raP", 4);
// Four signature bytes plus the eight skipped header bytes put the enum offset at 12.
constexpr std::size_t kEnumOffsetField = 12;
// Right after the four bytes of the enum offset, so the root body begins at 16.
constexpr std::uint32_t kRootBody = 16;
// Arrays may nest; deeper than this they are taken for damage, not walked.
constexpr std::size_t kDeepestArray = 64;

enum EntryType : std::uint8_t { classEntry = 0, valueEntry = 1, arrayEntry = 2, declaredClass = 3, deletion = 4, appended = 5 };
enum ValueType : std::uint8_t { stringValue = 0, floatValue = 1, intValue = 2, nestedArray = 3, expression = 4, int64Value = 6 };

// Tells an appended array's name from its flags by the first byte.
bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string ClassName(const std::string& classPath)
{
    return classPath.empty() ? std::string("the root class") : "class " + classPath;
}

std::string Joined(const std::string& classPath, std::string_view name)
{
    return classPath.empty() ? std::string(name) : classPath + "/" + std::string(name);
}

}  // namespace

CConfigRapifiedWalk::CConfigRapifiedWalk(std::string_view bytes, CString fileName, ConfigPaths paths)
    : m_bytes(bytes), m_fileName(std::move(fileName)), m_paths(paths)
{
}

bool CConfigRapifiedWalk::IsRapified(std::string_view bytes)
{
    // Only the four signature bytes decide the form; every other file goes to the text walk.
    return bytes.starts_with(kSignature);
}

ConfigIndex CConfigRapifiedWalk::Run()
{
    m_index.layout.form = ConfigForm::rapified;
    m_position = kSignature.size();
    Skip(8, "the header");
    m_enumOffset = Uint32("the header");
    // The enum offset is listed among the offset fields, which move along when an edit shifts what
    // they point at.
    m_index.offsetFields.push_back(kEnumOffsetField);
    // Each body is walked once, the classes' own entries before the bodies of their classes.
    std::vector<Body> pending = {{kRootBody, std::string()}};
    while (!pending.empty()) {
        const Body body = std::move(pending.back());
        pending.pop_back();
        std::vector<Body> nested;
        WalkBody(body, nested);
        // Children go on in reverse so the first one found is popped next: a root holding A then B
        // leaves [B, A], so A and all under it are walked before B.
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    RefuseOverlappingBodies();
    NoteEndOfClassFields();
    // Bodies are walked in stack order, not file order, so the found slots are sorted by offset
    // here, each place moving with its slot.
    std::sort(m_found.begin(), m_found.end(), [](const auto& a, const auto& b) { return a.first.offset < b.first.offset; });
    for (auto& [slot, place] : m_found) {
        m_index.slots.push_back(slot);
        m_index.layout.places.push_back(std::move(place));
    }
    std::sort(m_index.offsetFields.begin(), m_index.offsetFields.end());
    return std::move(m_index);
}

void CConfigRapifiedWalk::WalkBody(const Body& body, std::vector<Body>& nested)
{
    if (body.offset >= m_bytes.size())
        Fail(ClassName(body.classPath) + " has its body past the end of the file", body.offset);
    if (body.offset < kRootBody)
        Fail(ClassName(body.classPath) + " has its body in the header", body.offset);
    // Two class entries pointing to one body are refused.
    if (m_extents.contains(body.offset))
        Fail(ClassName(body.classPath) + " shares its body with another class", body.offset);
    // The nearest walked body starting before this one must end at or before it: with a walked
    // body from 100 to 150, a body at 120 is refused.
    if (const auto next = m_extents.upper_bound(body.offset); next != m_extents.begin() && body.offset < std::prev(next)->second)
        Fail(ClassName(body.classPath) + " has its body inside another class's", body.offset);
    m_position = body.offset;
    String("the name of a base class");
    const std::uint32_t count = CompressedInteger("the number of entries");
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::size_t entryOffset = m_position;
        const std::uint8_t type = Byte("an entry");
        if (type == classEntry) {
            const std::string_view name = String("a class name");
            // The position of the four-byte body offset is listed before it is read, so an edit
            // can move it with the body.
            m_index.offsetFields.push_back(static_cast<std::uint32_t>(m_position));
            // The body is only queued here; its checks run when it comes off the stack.
            nested.push_back({Uint32("a class's body offset"), Joined(body.classPath, name)});
            ++m_index.layout.classes;
            continue;
        }
        ++m_index.layout.entries;
        if (type == valueEntry) {
            const std::uint8_t value = Byte("a value");
            const std::string_view name = String("a value's name");
            if (value == stringValue) {
                const std::size_t start = m_position;
                String("a string value");
                // Only a string that is the value whole can be a material path; the slot is the
                // string's first byte and ends at its NUL.
                if (const std::optional<PathKind> kind = ConfigPathKind(m_paths, name, true)) {
                    m_found.push_back({{static_cast<std::uint32_t>(start), *kind, SlotStorage::terminated},
                                       {body.classPath, std::string(name)}});
                }
            } else if (value == expression) {
                String("an expression");
            } else if (value == floatValue || value == intValue) {
                Skip(4, "a number");
            } else if (value == int64Value) {
                Skip(8, "a number");
            } else {
                Fail("a value of type " + std::to_string(value), entryOffset);
            }
        } else if (type == arrayEntry) {
            const std::string_view name = String("an array's name");
            WalkArray(0, {body.classPath, std::string(name)});
        } else if (type == declaredClass || type == deletion) {
            String("a class name");
        } else if (type == appended) {
            // Some writers put the name before the flags, others after them.
            std::string_view name;
            // A first byte that can start a name means the name comes first; otherwise the four
            // flag bytes do.
            if (m_position < m_bytes.size() && IsNameByte(m_bytes[m_position])) {
                name = String("an array's name");
                Skip(4, "an array's flags");
            } else {
                Skip(4, "an array's flags");
                name = String("an array's name");
            }
            WalkArray(0, {body.classPath, std::string(name)});
        } else {
            Fail("an entry of type " + std::to_string(type), entryOffset);
        }
    }
    // The extent ends just past the last entry; NoteEndOfClassFields looks for an end-of-class
    // offset in the four bytes there.
    m_extents.emplace(body.offset, static_cast<std::uint32_t>(m_position));
}

// Array elements are no material's paths.
void CConfigRapifiedWalk::WalkArray(std::size_t depth, const ConfigPlace& place)
{
    // With the check before any read, depths 0 to 64 are walked, 65 levels, keeping the recursion
    // bounded.
    if (depth > kDeepestArray)
        Fail("arrays nest too deep", m_position);
    const std::uint32_t count = CompressedInteger("the number of elements");
    for (std::uint32_t element = 0; element < count; ++element) {
        const std::size_t elementOffset = m_position;
        const std::uint8_t type = Byte("an array element");
        if (type == stringValue) {
            const std::size_t start = m_position;
            String("a string element");
            // Under the material rule no element is a path; under everyString each string element
            // is, placed at its array's entry.
            if (const std::optional<PathKind> kind = ConfigPathKind(m_paths, place.entry, false))
                m_found.push_back({{static_cast<std::uint32_t>(start), *kind, SlotStorage::terminated}, place});
        } else if (type == expression)
            String("an expression element");
        else if (type == floatValue || type == intValue)
            Skip(4, "a number");
        else if (type == int64Value)
            Skip(8, "a number");
        else if (type == nestedArray)
            WalkArray(depth + 1, place);
        else
            Fail("an array element of type " + std::to_string(type), elementOffset);
    }
}

// A body that begins inside another one, or an enum table that does,
// points into the middle of its records.
void CConfigRapifiedWalk::RefuseOverlappingBodies()
{
    std::uint32_t previousEnd = 0;
    // Ordered by start, this pass catches what WalkBody cannot: a body walked later that encloses
    // the start of one walked earlier, such as a body from 200 to 260 walked first, then one at
    // 150 ending at 250.
    for (const auto& [start, end] : m_extents) {
        if (start < previousEnd)
            Fail("a class has its body inside another class's", start);
        if (m_enumOffset >= start && m_enumOffset < end)
            Fail("the enum table begins inside a class's body", kEnumOffsetField);
        previousEnd = end;
    }
}

// Four bytes after a body's last entry are its end-of-class offset exactly
// when the next body, or the enum table, begins right after them.
void CConfigRapifiedWalk::NoteEndOfClassFields()
{
    for (auto extent = m_extents.begin(); extent != m_extents.end(); ++extent) {
        // A 64-bit sum keeps an end near 2^32 from wrapping. For a body ending at 150 with the
        // next at 154, bytes 150 to 153 are its end-of-class offset and 150 is listed; with no gap
        // nothing is.
        const std::uint64_t after = std::uint64_t{extent->second} + 4;
        const auto next = std::next(extent);
        const bool nextBody = next != m_extents.end() && after == next->first;
        if (after <= m_bytes.size() && (nextBody || after == m_enumOffset))
            m_index.offsetFields.push_back(extent->second);
    }
}

std::uint8_t CConfigRapifiedWalk::Byte(const char* what)
{
    if (m_position >= m_bytes.size())
        Fail(std::string(what) + " is cut off by the end of the file", m_position);
    return static_cast<std::uint8_t>(m_bytes[m_position++]);
}

std::uint32_t CConfigRapifiedWalk::Uint32(const char* what)
{
    const std::size_t start = m_position;
    Skip(4, what);
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data() + start);
    // Little-endian: bytes 10 00 00 00 read as 16. The top byte is cast first because a byte of
    // 0x80 or more shifted 24 would not fit a signed int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void CConfigRapifiedWalk::Skip(std::size_t size, const char* what)
{
    // Compared against what is left rather than added to m_position, which never passes the size,
    // so the check cannot wrap.
    if (size > m_bytes.size() - m_position)
        Fail(std::string(what) + " is cut off by the end of the file", m_position);
    m_position += size;
}

// Seven bits a byte, the lowest first; a byte with its top bit set has another after it.
std::uint32_t CConfigRapifiedWalk::CompressedInteger(const char* what)
{
    const std::size_t start = m_position;
    std::uint64_t value = 0;
    // For bytes 96 01: 0x16 plus 1 shifted by 7 gives 150. A fifth byte that still has its top bit
    // set is refused.
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = Byte(what);
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0)
            break;
        if (shift >= 28)
            Fail(std::string(what) + " is too large", start);
    }
    // Every entry and element takes at least two bytes.
    if (value > (m_bytes.size() - m_position) / 2 + 1)
        Fail(std::string(what) + " is more than the file holds", start);
    return static_cast<std::uint32_t>(value);
}

std::string_view CConfigRapifiedWalk::String(const char* what)
{
    // The view points into the walked bytes and leaves out the NUL, past which m_position moves.
    const std::size_t end = m_bytes.find('\0', m_position);
    if (end == std::string_view::npos)
        Fail(std::string(what) + " has no end before the end of the file", m_position);
    const std::string_view text = m_bytes.substr(m_position, end - m_position);
    m_position = end + 1;
    return text;
}

void CConfigRapifiedWalk::Fail(const std::string& problem, std::size_t offset) const
{
    // Always throws, so a failed check never falls through to the read after it.
    throw DamagedConfigException(m_fileName, problem, "offset " + std::to_string(offset));
}
