#include "model/model_format_exception.h"

#include "framework/file_exception.h"

CString CModelFormatException::GetErrorMessage() const
{
    const CString name = m_strFileName.IsEmpty() ? CString(kUnnamedFile) : m_strFileName;
    return name + " " + m_problem;
}

CModelFormatException DamagedModelException(const CString& fileName, const std::string& what, std::uint64_t offset)
{
    return {CModelFormatException::damaged, fileName,
            "is damaged or not an MLOD model: " + what + " (offset " + std::to_string(offset) + ")"};
}

CModelFormatException LaterFormatException(const CString& fileName)
{
    return {CModelFormatException::laterFormat, fileName,
            "is in the later MLOD format (its LODs begin with P3DM), which this tool does not edit; only OFP models "
            "with SP3X LODs can be opened. veltrane-cli edits models of the later format."};
}
