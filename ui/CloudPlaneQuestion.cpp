// The projection plane's say before a construction on a point cloud.
#include "ui/CloudPlaneQuestion.h"

#include "algorithms/Frames.h"
#include "app/TobrinDoc.h"
#include "platform/MessageBox.h"

CloudPlaneAnswer AskCloudPlane(const CPntCloud* pCloud, UINT nNoPlanePrompt, UINT nOnPlanePrompt) {
    CTobrinDoc* doc = GetActiveDoc();
    if (!doc || !doc->m_bPlaneSet)
        return AfxMessageBox(nNoPlanePrompt, MB_OKCANCEL) == IDOK ? CPA_ELSEWHERE : CPA_CANCELLED;
    // Without a cloud there is nothing to test: the user chooses.
    if (pCloud && PointCloudOnFramePlane(doc->m_projectionPlane, pCloud))
        return AfxMessageBox(nOnPlanePrompt, MB_OKCANCEL) == IDOK ? CPA_ON_PLANE : CPA_CANCELLED;
    return CPA_ASK;
}
