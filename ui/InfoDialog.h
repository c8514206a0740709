#pragma once
// CInfoDialog: the base of the read-only dialogs of the Dimension menu.  A derived dialog computes
// its values into text members in its OnInitDialog, then calls this OnInitDialog, which puts every
// text into its static control; the exchange runs one way only, and OK just closes.  The layout
// helpers build the framed coordinate groups ("Start Point", ... with x:, y:, z:) and the labelled
// single values.

#include "platform/Dialog.h"
#include "platform/String.h"

#include <vector>

class QGridLayout;
class QGroupBox;

class CInfoDialog : public CDialog {
public:
    explicit CInfoDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Every value is shown with seven significant digits ("%2.7G").
    static CString FormatValue(double value);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The text member is shown in the static control of the id.
    void Exchange(int nID, CString& text);
    // A framed group with the labels x:, y:, z: and the static controls of the three ids.
    QGroupBox* AddCoordinateGroup(const char* lpszTitle, int nIDX, int nIDY, int nIDZ);
    // A label and the static control of the id in a row of the layout.
    void AddValueRow(QGridLayout* pLayout, int nRow, const char* lpszLabel, int nID);
    // The OK button under the rest.
    void AddOkButton(QGridLayout* pLayout, int nRow);

private:
    struct Binding {
        int nID;
        CString* pText;
    };
    std::vector<Binding> m_bindings;
};
