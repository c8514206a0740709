// The framework's switches and file names of the command line.
#include "platform/CommandLineInfo.h"

#include <strings.h>

namespace {
// Arguments are sorted into switches and names, and from them the shell command, the automation
// flags and the print target are worked out. IsSwitch tells the two kinds apart, ParseParam then
// takes the arguments one at a time, and ParseLast settles the result on the last one. The outcome
// depends on the order of the arguments, because each step looks at what earlier ones have set.
const char* const kKnownSwitches[] = {"Embedding",   "Automation", "RegServer", "Unregister",
                                      "Unregserver", "p",          "pt",        "dde"};

bool SameSwitch(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}
} // namespace

bool CCommandLineInfo::IsSwitch(const char* pszArg) {
    if (!pszArg || !pszArg[0] || !pszArg[1])
        return false;
    if (pszArg[0] == '-')
        return true;
    if (pszArg[0] != '/')
        return false;
    // The whole rest of the argument must equal a known name: "/p" is a switch, but "/part.qvt" is
    // a file name.
    for (const char* name : kKnownSwitches)
        if (SameSwitch(pszArg + 1, name))
            return true;
    return false;
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    if (SameSwitch(pszParam, "pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (SameSwitch(pszParam, "p")) {
        m_nShellCommand = FilePrint;
    } else if (SameSwitch(pszParam, "Unregister") || SameSwitch(pszParam, "Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (SameSwitch(pszParam, "dde")) {
        m_nShellCommand = FileDDE;
    } else if (SameSwitch(pszParam, "Embedding")) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
        // Only the default is replaced, so a print command given earlier survives.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileNothing;
    } else if (SameSwitch(pszParam, "Automation")) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileNothing;
    }
    // Unknown switches are ignored.
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
    // Names fill the fields in order: "-pt a.qvt lp drv port" sets file, printer, driver and port.
    // The switch must come before the printer name, since without FilePrintTo a second name is
    // dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast)
        return;
    // A start by the automation system runs no shell command, whatever file it names.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // This replaces the value set by the single switches, so the splash screen depends on the two
    // automation flags alone.
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}
