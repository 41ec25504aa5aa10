#pragma once

#include <cstdint>
#include <string>

#include "framework/exception.h"

// A file that is not a model this tool can index: damaged, of the later
// generation where only OFP's is taken, or too large. The message names the
// file and says what is wrong.
class CModelFormatException : public CException {
public:
    enum Cause {
        damaged,      // the structure leaves the image or breaks the format's rules
        laterFormat,  // P3DM levels of detail where only SP3X ones are taken
        tooLarge,     // 2 GB or more, now or after an edit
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
