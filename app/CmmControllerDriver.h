#pragma once
// CCmmControllerDriver: the program's calls into the CMM controller, each one dispatch call by a
// fixed id on the controller's own dispatch interface.  The one instance, theController, holds that
// interface from the data port's Initialize to its Terminate (or until the controller leaves the
// bus); while it holds none every call does nothing, string results are empty and BOOL results
// FALSE, so the CMM commands simply have no effect without a controller.  A call that the controller
// or the transport fails raises the platform's dispatch exception, which the framework reports.

#include "platform/Automation.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <QElapsedTimer>

class CCmmControllerDriver : public COleDispatchDriver {
public:
    // The controller's dispatch ids: methods 0x6003...., property gets 0x6803.....
    enum : int {
        DISPID_REQUEST_CLOSE = 0x6003000B,
        DISPID_SELECT_TIP = 0x6003000F,
        DISPID_ACTIVE_TIP_INFO = 0x60030010,
        DISPID_CALIBRATE_TIP = 0x60030011,
        DISPID_LOCATE_SPHERE = 0x60030012,
        DISPID_XYZ_DISPLAY = 0x60030013,
        DISPID_SAVE_DATUM = 0x60030014,
        DISPID_RECALL_DATUM = 0x60030015,
        DISPID_ESTABLISH_DATUM = 0x60030016,
        DISPID_CLEAR_MP_ERROR = 0x60030017,
        DISPID_RECTANGULAR_PATTERN = 0x60030018,
        DISPID_SHAPE = 0x60030019,
        DISPID_GET_UNIT_SYSTEM = 0x60030029,
        DISPID_SET_UNIT_SYSTEM = 0x6003002A,
        DISPID_GET_QUALIFY_MODE = 0x6003002B,
        DISPID_SET_QUALIFY_MODE = 0x6003002C,
        DISPID_GET_DATA_DIRECTORY = 0x60030030,
        DISPID_GET_HELP_DIRECTORY = 0x60030031,
        DISPID_MEASURE_LOCKED = 0x68030000,
        DISPID_SAVE_LOCKED = 0x68030001,
        DISPID_SCAN_AVAILABLE = 0x68030003,
    };

    CCmmControllerDriver() = default;
    ~CCmmControllerDriver() override = default;

    // The close request (always TRUE): the controller closes the program through Terminate.
    void RequestClose();
    void SelectTip();
    void ActiveTipInfo();
    void CalibrateTip();
    void LocateSphere();
    void XyzDisplay();
    void SaveDatum();
    void RecallDatum();
    void EstablishDatum();
    void ClearMpError();
    // The controller starts the scan and sends its points.
    void RectangularPattern();
    void Shape();
    // "INCH" (after upper-casing) means inch, anything else metric.
    CString GetUnitSystem();
    void SetUnitSystem(BOOL bMetric, BOOL bFlag);
    // "QUALIFY" (after upper-casing) means qualify mode on.
    CString GetQualifyMode();
    void SetQualifyMode(BOOL bQualify, BOOL bFlag);
    BOOL GetMeasureLocked();
    BOOL GetSaveLocked();
    BOOL GetScanAvailable();
    // The scan-available property for the command-UI update, which runs on every idle pass: the
    // answer kept from the last question, never waited for.  The controller is asked again, without
    // waiting, when the kept answer is older than kScanRefreshMs; a controller that fails or does
    // not answer within kUpdateTimeoutMs leaves the scan commands disabled, without a message.  No
    // answer is kept across a detach or a new attach.
    BOOL QueryScanAvailable();
    static constexpr int kUpdateTimeoutMs = 1000;
    static constexpr int kScanRefreshMs = 1000;
    // How often the controller was asked by QueryScanAvailable (for tests).
    int ScanQueryCount() const { return m_nScanQueries; }
    CString GetDataDirectory();
    CString GetHelpDirectory();

private:
    BOOL m_bScanAvailable = FALSE;
    bool m_bScanAsking = false;
    int m_nScanGeneration = -1;
    int m_nScanQueries = 0;
    QElapsedTimer m_scanAsked;

    void CallMethod(int dispid, const QVariantList& args = {});
    CString CallString(int dispid);
    BOOL GetBoolProperty(int dispid);
};

// The program's one controller driver; built before the application object.
extern CCmmControllerDriver theController;
