#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/platform/exception.h"

// A file that is not a model this tool can index: damaged, of the later
// generation where only OFP's is taken, too large, or, where the load
// identifies files, something else than an MLOD model. The message names
// the file and says what is wrong.
class CModelFormatException : public CException {
public:
    enum Cause {
        damaged,      // the structure leaves the image or breaks the format's rules
        laterFormat,  // P3DM levels of detail where only SP3X ones are taken
        tooLarge,     // 2 GB or more, now or after an edit
        foreign,      // neither the file nor one of its LODs begins with an MLOD signature
        binarized,    // an ODOL model, which the game's tools make of an MLOD one
        lfsPointer,   // the text that Git LFS keeps in place of a file not fetched
    };

    // problem completes a sentence that starts with the file name.
    CModelFormatException(Cause cause, CString fileName, std::string problem)
        : m_cause(cause), m_strFileName(std::move(fileName)), m_problem(std::move(problem)) {}

    CString GetErrorMessage() const override;
    // What is wrong, without the file name: the message after it.
    const std::string& GetProblem() const { return m_problem; }

    Cause m_cause;
    CString m_strFileName;

private:
    std::string m_problem;
};

// A damaged model: what is wrong, and the offset in the file where it is.
CModelFormatException DamagedModelException(const CString& fileName, const std::string& what, std::uint64_t offset);
CModelFormatException LaterFormatException(const CString& fileName);
// A config file (a material) that does not follow the grammar: what is wrong,
// and where (a line of the text form, an offset of the rapified one).
CModelFormatException DamagedConfigException(const CString& fileName, const std::string& what, const std::string& where);
// A file or a LOD that does not begin with the signature of an MLOD model.
CModelFormatException ForeignFileException(const CString& fileName, const std::string& what, std::uint64_t offset);
// version: the ODOL version the file gives, if it is long enough to give one.
CModelFormatException BinarizedModelException(const CString& fileName, std::optional<std::uint32_t> version);
CModelFormatException LfsPointerException(const CString& fileName);
