#pragma once

#include "model/model_layout.h"

// The signature that names a LOD's generation: "SP3X" or "P3DM".
inline const char* LodFormatName(LodFormat format)
{
    return format == LodFormat::p3dm ? "P3DM" : "SP3X";
}
