/*
 * Gathers the distinct texts of texture fields, each read only up to its zero.
 */
#include "model/texture_field.h"

#include "model/distinct_texts.h"

std::vector<std::string_view> DistinctTextureTexts(const std::vector<char*>& fields)
{
    CDistinctTexts texts;
    for (const char* field : fields)
        texts.Add(TextureFieldText(field));
    return texts.Take();
}
