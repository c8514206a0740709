#pragma once
// Angle helpers: normalisation into a 2 pi range, conversion between the polar angle of a point on
// an ellipse and the ellipse's own (eccentric) parameter, and the Euler angles of a frame in the
// convention of CMatrix's three-angle constructor, R = Rz(a) Ry(b) Rx(c).  A pose is p[1..6] = (a,
// b, c, tx, ty, tz); its homogeneous matrix has rows and columns 1..4, the rotation in the upper
// left 3 x 3, the translation in column 4 and (0, 0, 0, 1) as the last row.

#include "foundation/IndexArrays.h"

constexpr double kTwoPi = 6.283185307179586;

// Brings angle into [0, 2 pi] and returns it; 2 pi itself stays.  An angle that is not finite is
// left as it is.
double angle_0_2pi(double& angle);

// angle moved by whole turns into [start, start + 2 pi].  An angle or start that is not finite
// gives the angle unchanged.
double angle_from(double start, double angle);

// The parameter t of the point (a cos t, b sin t) at polar angle `angle`, in [0, 2 pi].
double ellipse_angle_to_param(double a, double b, double angle);
// The polar angle of the point with parameter t, in [0, 2 pi].
double ellipse_param_to_angle(double a, double b, double t);
// The parameter sweep of the polar sweep from polar angle `start`, in [0, 2 pi]; a sweep of exactly
// 2 pi stays.
double ellipse_sweep_to_param(double a, double b, double start, double sweep);

// Terms of Rz(a) Ry(b) Rx(c).
double cos_cos(double u, double v);
double sin_cos(double u, double v);
double neg_sin(double u);
double cos_sin(double u, double v);
double euler_m12(double a, double b, double c);
double euler_m22(double a, double b, double c);
double euler_m13(double a, double b, double c);
double euler_m23(double a, double b, double c);

// m[1..4][1..4] := the homogeneous matrix of the pose p[1..6].
void euler_to_matrix(const RealVector& p, const RealMatrix& m);
// p[1..6] := the pose of m (rows 1..3 read).  At the poles (|sin b| near 1) a is 0.
void matrix_to_euler(const RealMatrix& m, const RealVector& p);
// The angles of the frame whose x axis is (x1, y1, z1) and z axis (x3, y3, z3), unit and orthogonal.
void columns_to_euler(double x1, double y1, double z1, double x3, double y3, double z3, double& a, double& b,
                      double& c);
// The angles of the frame whose z axis is the unit direction (dx, dy, dz) and whose x axis is
// (ex, ey, ez) without its component along it; length := the length of that remainder.  When it is
// 1e-7 or less, an axis perpendicular to D is chosen from D's components.
void directions_to_euler(double dx, double dy, double dz, double ex, double ey, double ez, double& a, double& b,
                         double& c, double& length);
