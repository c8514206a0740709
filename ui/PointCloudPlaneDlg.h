#pragma once
// CPointCloudPlaneDlg, "3D Point Cloud": whether a 2-D feature fitted to a point cloud that does not
// lie in the projection plane is built on the projection plane (0) or on the cloud's best plane (1).
// When the projection plane decides (none set, or the cloud lies in it) a message box announces the
// choice and the dialog ends without showing itself: OK with that choice, or cancelled.

#include "platform/Dialog.h"

class CPntCloud;

class CPointCloudPlaneDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 20008;
    static constexpr int IDC_PROJECTION_PLANE = 1002;
    static constexpr int IDC_BEST_PLANE = 1003;
    // "The projection plane is not set.  A 2D feature will be created on the best plane ..."
    static constexpr UINT IDP_NO_PLANE_BEST_PLANE = 61552;
    // "The point cloud resides on the projection plane.  A 2D feature will be created on ..."
    static constexpr UINT IDP_ON_PLANE = 61553;

    explicit CPointCloudPlaneDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void RadioChoice0();
    void RadioChoice1();

    CPntCloud* m_pCloud = nullptr;
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
