// Pen tilt of tablet events as azimuth and altitude.
#pragma once

namespace zelk {

// xTilt and yTilt in degrees. azimuth: the direction of the tilt as a fraction of a turn
// in [0, 1), 0.25 for no tilt; altitude: 1 for an upright pen down to 0 for one lying flat.
void TiltToAzimuthAltitude(int xTilt, int yTilt, double& azimuth, double& altitude);

} // namespace zelk
