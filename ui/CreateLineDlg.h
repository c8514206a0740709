#pragma once
// CCreateLineDlg, "Create a Line": whether a line fitted to a point cloud is a 2-D line on the
// projection plane (0) or a 3-D line (1).  When the projection plane decides (none set, or the cloud
// lies in it) a message box announces the choice and the dialog ends without showing itself: OK with
// that choice, or cancelled.

#include "platform/Dialog.h"

class CPntCloud;

class CCreateLineDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20050;
    static constexpr int IDC_2D_LINE = 1072;
    static constexpr int IDC_3D_LINE = 1073;
    // "The projection plane is not set.  A 3D line will be created."
    static constexpr UINT IDP_NO_PLANE_3D_LINE = 61554;
    // "The point cloud resides on the projection plane.  A 2D line will be created on ..."
    static constexpr UINT IDP_ON_PLANE_2D_LINE = 61555;

    explicit CCreateLineDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    CPntCloud* m_pCloud = nullptr;
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
