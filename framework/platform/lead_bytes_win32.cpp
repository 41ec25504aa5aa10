/*
 * Reads a Windows code page's lead-byte ranges through GetCPInfo.
 */
#include "framework/platform/lead_bytes.h"

#include <windows.h>

CLeadByteSet ReadLeadBytes(unsigned codePage)
{
    CLeadByteSet set;
    CPINFO info;
    if (!::GetCPInfo(codePage, &info))
        return set;
    // LeadByte holds inclusive pairs of first and last byte, ended by a zero byte; the pair 0x81,
    // 0xFE marks every byte from 0x81 to 0xFE.
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
        set.AddRange(info.LeadByte[i], info.LeadByte[i + 1]);
    return set;
}

const CLeadByteSet& AfxGetAnsiLeadBytes()
{
    // Built on the first call; initializing a static local this way is thread-safe.
    static const CLeadByteSet set = ReadLeadBytes(::GetACP());
    return set;
}
