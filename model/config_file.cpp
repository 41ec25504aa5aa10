/*
 * Reads a config file into one byte image and indexes it: the leading bytes pick the rapified or
 * the text walk, which yields the slots, offset fields and layout kept beside the image.
 */
#include "model/config_file.h"

#include "model/config_rapified_walk.h"
#include "model/config_text_walk.h"

void CConfigFile::Load(CFile& file, ConfigPaths paths)
{
    const std::int32_t size = ModelFileSize(file);
    ModelBytes bytes{size ? AllocateModelBuffer(size) : nullptr, size};
    CModelFileFeed(file, bytes.data.get(), static_cast<std::uint64_t>(size)).FillThrough(static_cast<std::uint64_t>(size));
    Load(std::move(bytes), file.GetFilePath(), paths);
}

void CConfigFile::Load(ModelBytes bytes, const CString& fileName, ConfigPaths paths)
{
    const std::string_view text(bytes.data.get(), static_cast<std::size_t>(bytes.size));
    // A walk that refuses throws before either member is assigned, so what was held before stays
    // held.
    ConfigIndex index = CConfigRapifiedWalk::IsRapified(text) ? CConfigRapifiedWalk(text, fileName, paths).Run()
                                                              : CConfigTextWalk(text, fileName, paths).Run();
    m_document = CPathDocument(std::move(bytes), std::move(index.slots), std::move(index.offsetFields));
    m_layout = std::move(index.layout);
}
