#pragma once
// Angle helpers: directions of undirected lines and compass headings.

// Signed angle between the lines at angles a and b (radians), taken modulo pi;
// lies in [-pi/2, pi/2] and has the sign of a minus b.
double LineAngleDifference(double a, double b);

// Compass heading in degrees <-> angle in radians; d is the rotation direction
// preference (-1 by default: heading 0 is north, growing clockwise).
double HeadingToAngle(double heading, double d);
double AngleToHeading(double angle, double d);
