#pragma once
// The framework's command-line parsing.  Arguments that start with '-' are switches; an argument
// that starts with '/' is a switch only when it names one the framework knows (Embedding,
// Automation, RegServer, Unregister, Unregserver, p, pt, dde, in any case), so that an absolute path
// such as /home/user/part.qvt stays a file name.  Known switches: -Embedding (started by the
// automation system: no shell command), -Automation (the same, and the program ends after start-up),
// -p / -pt (print a file), -Unregister.  The first file name opens that document; without one the
// shell command is File/New.  The raw command line stays available in CWinApp::m_lpCmdLine.

#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Types.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // One argument, its '-' or '/' removed when it is a switch; bLast for the last one.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);
    // Whether an argument is a switch (see above).
    static bool IsSwitch(const char* pszArg);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};
