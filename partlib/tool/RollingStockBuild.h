#pragma once
// The rolling stock that ships: a table of vehicles in full-size measures (content/rollingstock),
// built from mathematical bodies into one library per gauge family, every vehicle a group that is a
// car of rolling stock with its pivots over the trucks and a coupler at each end.

#include <string>
#include <vector>

namespace qvx::content {

struct RollingStockFamily {
    std::string library;
    double scale = 0.0;
    double gauge = 0.0; // millimetres of the model
};

// One body part in metres of the full-size vehicle: a box from x0 to x1, width wide, from z0 to z1; a
// tube from x0 to x1 of that diameter about its axis at height z0; a stack at x0 of that diameter
// from z0 to z1.
struct RollingStockPart {
    enum Shape { kBox, kTube, kStack };
    Shape shape = kBox;
    double x0 = 0.0, x1 = 0.0, width = 0.0, z0 = 0.0, z1 = 0.0;
    int red = 0, green = 0, blue = 0;
};

struct RollingStockVehicle {
    std::string name;
    bool locomotive = false;
    double length = 0.0;       // over couplers
    double truckCentres = 0.0; // between the pivots
    std::vector<RollingStockPart> parts;
};

struct RollingStockTable {
    std::vector<RollingStockFamily> families;
    std::vector<RollingStockVehicle> vehicles;
};

// Reads the table; false with "<line>: <reason>" in error on the first line it cannot take.
bool ReadRollingStockTable(const std::string& path, RollingStockTable& table, std::string& error);

// Writes "Rolling Stock <family>.qvx" for every family into the folder. False (reason on stderr)
// when the table cannot be read or a library cannot be written.
bool BuildRollingStock(const std::string& tablePath, const std::string& folder);

} // namespace qvx::content
