/*
 * Tells whether any level of detail is of the P3DM generation.
 */
#include "model/model_layout.h"

#include <algorithm>

bool ModelLayout::HasLaterFormat() const
{
    return std::any_of(lods.begin(), lods.end(), [](const LodSummary& lod) { return lod.format == LodFormat::p3dm; });
}
