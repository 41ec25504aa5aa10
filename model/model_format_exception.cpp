/*
 * Builds the refusals of models and configs: each factory picks a Cause and a problem sentence
 * that follows the file name, and GetErrorMessage puts the name in front of it.
 */
#include "model/model_format_exception.h"

#include "framework/platform/file_exception.h"

CString CModelFormatException::GetErrorMessage() const
{
    // An empty file name is replaced by kUnnamedFile, so the message still begins with a name.
    const CString name = m_strFileName.IsEmpty() ? CString(kUnnamedFile) : m_strFileName;
    return name + " " + m_problem;
}

CModelFormatException DamagedModelException(const CString& fileName, const std::string& what, std::uint64_t offset)
{
    // The offset is written in decimal; damaged models and damaged configs share the damaged cause
    // and differ only in their wording.
    return {CModelFormatException::damaged, fileName,
            "is damaged or not an MLOD model: " + what + " (offset " + std::to_string(offset) + ")"};
}

CModelFormatException LaterFormatException(const CString& fileName)
{
    return {CModelFormatException::laterFormat, fileName,
            "is in the later MLOD format (its LODs begin with P3DM), which this tool does not edit; only OFP models "
            "with SP3X LODs can be opened. veltrane-cli edits models of the later format."};
}

CModelFormatException ForeignFileException(const CString& fileName, const std::string& what, std::uint64_t offset)
{
    return {CModelFormatException::foreign, fileName,
            "is not an MLOD model: " + what + " (offset " + std::to_string(offset) + ")"};
}

CModelFormatException BinarizedModelException(const CString& fileName, std::optional<std::uint32_t> version)
{
    // Without a version the message names only ODOL; with version 7 it reads "ODOL version 7".
    // CModelWalk gives a version only when the file has at least 8 bytes.
    const std::string odol = version ? "ODOL version " + std::to_string(*version) : std::string("ODOL");
    return {CModelFormatException::binarized, fileName,
            "is a binarized model (" + odol + "): only MLOD source models can be read"};
}

CModelFormatException LfsPointerException(const CString& fileName)
{
    return {CModelFormatException::lfsPointer, fileName,
            "is a Git LFS pointer, not the model (fetch it with git lfs pull)"};
}

CModelFormatException DamagedConfigException(const CString& fileName, const std::string& what, const std::string& where)
{
    return {CModelFormatException::damaged, fileName, "is damaged or not in the config grammar: " + what + " (" + where + ")"};
}
