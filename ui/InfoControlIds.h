#pragma once
// The static controls the entity information dialogs share: the same id shows the same kind of
// value in every one of them.

constexpr int IDC_INFO_START_X = 1076, IDC_INFO_START_Y = 1077, IDC_INFO_START_Z = 1078;
constexpr int IDC_INFO_END_X = 1082, IDC_INFO_END_Y = 1083, IDC_INFO_END_Z = 1084;
// The direction of a line, or the centre of a circle, arc or ellipse.
constexpr int IDC_INFO_AXIS_X = 1085, IDC_INFO_AXIS_Y = 1086, IDC_INFO_AXIS_Z = 1087;
// A length, or the circumference of a circle.
constexpr int IDC_INFO_LENGTH = 1079;
// A radius, or the major radius of an ellipse.
constexpr int IDC_INFO_RADIUS = 1080;
// A diameter, or the minor radius of an ellipse.
constexpr int IDC_INFO_DIAMETER = 1081;
constexpr int IDC_INFO_SPAN = 1088;
