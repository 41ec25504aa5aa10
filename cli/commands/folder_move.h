#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/path_rewrite.h"

// Two names of a reference's folders are one name: letter case aside, as
// check compares them.
using SameName = std::function<bool(std::string_view a, std::string_view b)>;

// A folder of references as users give it: '/' taken as '\', a leading and
// a trailing '\' ignored. Empty when it names no folder.
std::string FolderOfReferences(std::string_view text);

// Moves every reference whose leading folders are from's folders, whole
// names only, to the folder to: those folders become to as to is written,
// and the rest of the reference and its leading '\' (if it had one) stay as
// they were. x\a\data\b.paa and \X\A\data\b.paa move with x\a; x\ab\b.paa
// does not.
class CFolderMove : public CPathRewrite {
public:
    // from and to as FolderOfReferences gives them.
    CFolderMove(std::string from, std::string to, SameName sameName);
    std::optional<std::string> Rewrite(std::string_view path) const override;
    // Where from's folders end in path when path begins with them; nothing otherwise.
    std::optional<std::size_t> EndOfFrom(std::string_view path) const;

private:
    std::vector<std::string> m_fromNames;
    std::string m_to;
    SameName m_sameName;
};
