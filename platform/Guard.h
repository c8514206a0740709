#pragma once
// The framework's handler around the program's code: every command, posted message, idle pass and
// window event that the layer hands to the program runs inside AfxCallGuarded, so that an archive,
// file or memory exception raised by the layer is reported to the user with the framework's message
// instead of ending the program.  The program's own code neither throws nor catches.

#include "platform/Exceptions.h"
#include "platform/FrameworkIds.h"

#include <new>

// Shows the framework's message for the exception (memory: "Out of memory.", otherwise the string
// nIDDefault).
void AfxReportException(const CException& e, UINT nIDDefault = AFX_IDP_COMMAND_FAILURE);

// Runs f; an exception of the framework is reported and the call returns false.
template <class F> bool AfxCallGuarded(F&& f, UINT nIDDefault = AFX_IDP_COMMAND_FAILURE) {
    try {
        f();
        return true;
    } catch (const CException& e) {
        AfxReportException(e, nIDDefault);
    } catch (const std::bad_alloc&) {
        AfxReportException(CMemoryException(), nIDDefault);
    }
    return false;
}
