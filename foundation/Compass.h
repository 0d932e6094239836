#pragma once
// Compass headings (degrees from north) and plan angles (radians) for the rotation direction d of
// the preferences (-1: headings turn clockwise).

double HeadingToRadians(double heading, double direction);
double RadiansToHeading(double radians, double direction);
