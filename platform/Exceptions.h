#pragma once
// The framework's exceptions.  Only the stand-in layer raises them (archives, files, memory); the
// framework's handlers report them to the user.  The program's own code neither throws nor catches.

#include <exception>
#include <string>

class CException : public std::exception {
public:
    explicit CException(std::string reason) : m_reason(std::move(reason)) {}
    const char* what() const noexcept override { return m_reason.c_str(); }

private:
    std::string m_reason;
};

class CArchiveException : public CException {
public:
    enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    CArchiveException(Cause cause, std::string reason) : CException(std::move(reason)), m_cause(cause) {}
    Cause m_cause;
};

class CMemoryException : public CException {
public:
    CMemoryException() : CException("out of memory") {}
};

class CFileException : public CException {
public:
    enum Cause { none, generic, fileNotFound, accessDenied, diskFull, endOfFile };
    CFileException(Cause cause, std::string path, std::string reason)
        : CException(std::move(reason)), m_cause(cause), m_strFileName(std::move(path)) {}
    Cause m_cause;
    std::string m_strFileName;
};
