/*
 * Dispatches commands through message maps, searching a class's own map first and then the maps of
 * its bases.
 */
#include "framework/window/cmd_target.h"

bool CCmdTarget::OnCmdMsg(UINT nID, UINT nCode)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (!entry)
        return false;
    // A command carries no parameters, so both are zero, and the handler's result is dropped.
    entry->pfnCall(*this, 0, 0);
    return true;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    // This map has no entries and no base map, so it ends the chain that FindMessageEntry walks.
    static constexpr AFX_MSGMAP map{nullptr, {}};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // The first match wins, so a derived class's entry hides a base class's entry for the same
    // message.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY& entry : map->entries) {
            if (entry.nMessage == nMessage && entry.nCode == nCode && entry.nID == nID)
                return &entry;
        }
    }
    return nullptr;
}
