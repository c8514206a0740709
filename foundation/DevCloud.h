#pragma once
// CDevCloud: the deviations of measured points from a fitted (nominal) feature.  Per point: the foot
// point on the feature, the direction from there towards the measured point (stored as given,
// normalised when drawn), the signed deviation along it and a valid flag; for the cloud an upper and
// a lower tolerance and four band colours.  It is how a fit is judged: the line, circle, arc and
// ellipse fits fill one, and when shown it draws each deviation as a spike magnified by the view's
// symbol size and coloured by tolerance band.  The indices of the largest and smallest deviation
// follow every change made through SetDeviation.

#include "foundation/GeoEntity.h"
#include "foundation/Position.h"
#include "foundation/Vector.h"
#include "platform/Color.h"

#include <vector>

class CDevCloud : public CGeoEntity {
    DECLARE_SERIAL(CDevCloud)
public:
    // Display modes: tip dots, spikes, connected tips, spikes and connected tips.
    enum : int { DISPLAY_POINT = 0, DISPLAY_SPIKE = 1, DISPLAY_CONNECT = 2, DISPLAY_SPIKE_CONNECT = 3 };

    CDevCloud();
    // Room for n points (SetSize) when n > 0.
    explicit CDevCloud(int n);
    CDevCloud(const CDevCloud& other) = default;
    ~CDevCloud() override = default;

    // Frees the points (count 0) and makes room for n; false when n <= 0.
    BOOL SetSize(int n);
    void FreeArrays();
    int CountValid() const;
    // False when index is outside 0 .. capacity - 1.  An index below count overwrites that point;
    // any other appends at count.
    BOOL SetDeviation(int index, double x, double y, double z, double i, double j, double k, double deviation,
                      int valid);
    // False when index is outside 0 .. count - 1.
    BOOL GetDeviation(int index, CPosition& foot, CVector& direction, double& deviation, int& valid) const;
    void UpdateExtremes();
    // Negates every direction and deviation; the measured points stay where they are.
    void Reverse();
    // Upper := the larger, lower := the smaller; both 0 when they are equal.
    void SetTolerances(double a, double b);

    int GetCapacity() const { return m_nCapacity; }
    int GetCount() const { return static_cast<int>(m_x.size()); }
    int GetMaxIndex() const { return m_nMaxIndex; }
    int GetMinIndex() const { return m_nMinIndex; }
    double GetUpperTolerance() const { return m_dUpperTol; }
    double GetLowerTolerance() const { return m_dLowerTol; }
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    int GetReferenceId() const { return m_nReferenceId; }
    void SetReferenceId(int id) { m_nReferenceId = id; }
    // Band colours: above upper, below lower, positive within, negative within.
    void SetBandColors(COLORREF above, COLORREF below, COLORREF positiveWithin, COLORREF negativeWithin);
    COLORREF GetColorAbove() const { return m_colorAbove; }
    COLORREF GetColorBelow() const { return m_colorBelow; }
    COLORREF GetColorPositiveWithin() const { return m_colorPosWithin; }
    COLORREF GetColorNegativeWithin() const { return m_colorNegWithin; }

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    void Transform(const CTransf& t) override;
    BOOL Draw(CGraphicsDevice* pDevice) override;
    BOOL GetScreenBox(CGraphicsDevice* pDevice, CBox& box) override;
    BOOL GetWorldBox(CBox& box) override;
    BOOL DrawLabel(CGraphicsDevice* pDevice, const char* text = nullptr) override;
    BOOL HitTest(CGraphicsDevice* pDevice, int x, int y) override;
    int GetCategory() const override;

private:
    CPosition Foot(int n) const { return CPosition(m_x[n], m_y[n], m_z[n]); }
    // The direction of point n made unit (zero for a zero direction).
    CVector UnitDirection(int n) const;
    // The spike tip: foot + unit direction x deviation x symbol size.
    CPosition Tip(CGraphicsDevice* pDevice, int n) const;
    void ClearPoints();
    // Lines of the valid points that pass `test`, from `from` out to `to` along the spike.
    template <class Test, class From, class To>
    void DrawSpikes(CGraphicsDevice* pDevice, COLORREF color, Test test, From from, To to);

    int m_nCapacity = 0;
    // Parallel per-point arrays, all count long.
    std::vector<double> m_x, m_y, m_z;    // foot points
    std::vector<double> m_i, m_j, m_k;    // directions towards the measured points
    std::vector<double> m_dev;            // signed deviations
    std::vector<int> m_valid;             // non-zero: drawn, picked and counted
    int m_nReferenceId = -1;              // the entity the deviations refer to
    int m_nReservedId = -1;               // stored; read by nothing
    COLORREF m_colorAbove;
    COLORREF m_colorBelow;
    COLORREF m_colorPosWithin;
    COLORREF m_colorNegWithin;
    int m_nDisplayMode = DISPLAY_SPIKE;
    int m_nReservedWord = 1;              // stored; read by nothing
    int m_nMaxIndex = -1;                 // -1 while unknown; not stored
    int m_nMinIndex = -1;
    double m_dUpperTol = 0.0;
    double m_dLowerTol = 0.0;
};
