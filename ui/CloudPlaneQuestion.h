#pragma once
// Before a construction on a point cloud asks whether to build on the projection plane or elsewhere,
// the projection plane may decide it: without one the construction goes elsewhere (choice 1), and a
// cloud that lies in it (every point within 1e-10) goes on it (choice 0).  Either way a message box
// announces it, and its Cancel cancels the construction.  Used by CCreateLineDlg and
// CPointCloudPlaneDlg.

#include "platform/Types.h"

class CPntCloud;

enum CloudPlaneAnswer : int {
    CPA_ASK = -1,       // the user chooses in the dialog
    CPA_CANCELLED = -2, // a message box was cancelled
    CPA_ON_PLANE = 0,   // announced: on the projection plane
    CPA_ELSEWHERE = 1,  // announced: without a projection plane
};

// The active document's projection plane against the cloud; nNoPlanePrompt and nOnPlanePrompt are
// the ids of the two announcements (OK and Cancel).  Without an active document there is no plane.
CloudPlaneAnswer AskCloudPlane(const CPntCloud* pCloud, UINT nNoPlanePrompt, UINT nOnPlanePrompt);
