#include "partlib/tool/RollingStockBuild.h"

#include "animation/WZRollingStockData.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "objects/WZPoint.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvx::content {

namespace {

// Full-size measures every vehicle shares: its wheels, the wheel sets of a truck, and a coupler's
// line, from inside the body out to the length over couplers. The program lets coupled couplers'
// ends part by three quarters of the shorter line: long lines keep trains coupled on the tight
// curves of model layouts, where the ends of a car swing far off the track.
constexpr double kWheelDiameter = 0.92;
constexpr double kAxleSpacing = 2.5;
constexpr double kCouplerLength = 2.0;
// A wheel's tread width against the gauge, so that the wheels sit on the rails of every gauge.
constexpr double kTreadShare = 0.08;
constexpr double kTopSpeedKmh = 100.0;
// Vehicles stand this far apart across the library plan.
constexpr double kLibrarySpacing = 5.0;

bool ReadColour(std::istringstream& words, RollingStockPart& part)
{
    return static_cast<bool>(words >> part.red >> part.green >> part.blue) && part.red >= 0 && part.red < 256 &&
           part.green >= 0 && part.green < 256 && part.blue >= 0 && part.blue < 256;
}

bool ReadPart(const std::string& keyword, std::istringstream& words, RollingStockPart& part)
{
    if (keyword == "box") {
        part.shape = RollingStockPart::kBox;
        if (!(words >> part.x0 >> part.x1 >> part.width >> part.z0 >> part.z1))
            return false;
    } else if (keyword == "tube") {
        part.shape = RollingStockPart::kTube;
        if (!(words >> part.x0 >> part.x1 >> part.width >> part.z0))
            return false;
        part.z1 = part.z0;
    } else if (keyword == "stack") {
        part.shape = RollingStockPart::kStack;
        if (!(words >> part.x0 >> part.width >> part.z0 >> part.z1))
            return false;
        part.x1 = part.x0;
    } else {
        return false;
    }
    const bool along = part.shape == RollingStockPart::kStack || part.x1 > part.x0;
    const bool upright = part.shape == RollingStockPart::kTube || part.z1 > part.z0;
    return ReadColour(words, part) && along && upright && part.width > 0.0;
}

} // namespace

bool ReadRollingStockTable(const std::string& path, RollingStockTable& table, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    RollingStockVehicle* open = nullptr;
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        std::istringstream words(text);
        words.imbue(std::locale::classic());
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#')
            continue;
        const auto fail = [&](const char* reason) {
            error = std::to_string(number) + ": " + reason;
            return false;
        };
        if (keyword == "family") {
            RollingStockFamily family;
            if (open != nullptr || !(words >> family.library >> family.scale >> family.gauge) ||
                !(family.scale > 0.0) || !(family.gauge > 0.0))
                return fail("not a family: name, scale and gauge");
            table.families.push_back(family);
        } else if (keyword == "vehicle") {
            RollingStockVehicle vehicle;
            std::string kind;
            if (open != nullptr || !(words >> kind >> vehicle.length >> vehicle.truckCentres) ||
                (kind != "loco" && kind != "car") || !(vehicle.truckCentres > kAxleSpacing) ||
                !(vehicle.length > vehicle.truckCentres + kAxleSpacing))
                return fail("not a vehicle: loco or car, length and truck centres");
            std::getline(words >> std::ws, vehicle.name);
            if (vehicle.name.empty())
                return fail("a vehicle needs a name");
            vehicle.locomotive = kind == "loco";
            table.vehicles.push_back(vehicle);
            open = &table.vehicles.back();
        } else if (keyword == "end") {
            if (open == nullptr || open->parts.empty())
                return fail("an end without a vehicle and its parts");
            open = nullptr;
        } else {
            RollingStockPart part;
            if (open == nullptr || !ReadPart(keyword, words, part))
                return fail("not a part of a vehicle");
            open->parts.push_back(part);
        }
    }
    if (open != nullptr) {
        error = open->name + ": no end";
        return false;
    }
    if (table.families.empty() || table.vehicles.empty()) {
        error = path + ": no family or no vehicle";
        return false;
    }
    return true;
}

namespace {

// Builds one vehicle's group into a library plan, in model metres.
class VehicleBuilder {
public:
    VehicleBuilder(CDocInfo& doc, const RollingStockFamily& family, double y)
        : mDoc(doc), mFactor(1.0 / family.scale), mGauge(family.gauge / 1000.0), mY(y)
    {
    }

    // The group, numbered in the plan, not yet in it.
    WZGroup* Build(const RollingStockVehicle& vehicle)
    {
        mGroup = new WZGroup(&mDoc);
        mGroup->SetName(vehicle.name.c_str());
        mGroup->SetLayer(mDoc.GetCurrentLayer(), FALSE);
        for (const RollingStockPart& part : vehicle.parts)
            AddPart(part);
        const double half = vehicle.truckCentres / 2.0;
        for (double truck : {half, -half})
            for (double axle : {truck - kAxleSpacing / 2.0, truck + kAxleSpacing / 2.0})
                AddWheelSet(axle);
        WZObject* leading = AddPoint(At(half, 0.0, 0.0));
        WZObject* trailing = AddPoint(At(-half, 0.0, 0.0));
        const double end = vehicle.length / 2.0 - kCouplerLength;
        WZObject* front = AddCoupler(end, vehicle.length / 2.0);
        WZObject* rear = AddCoupler(-end, -vehicle.length / 2.0);
        // The record names its pivots by number: the members are numbered first.
        mDoc.AssignObjectNumber(mGroup, TRUE, nullptr);
        auto* record = new WZRollingStockData();
        mGroup->mRollingStock = record;
        mGroup->SetRollingStock(TRUE);
        mGroup->SetLocomotive(vehicle.locomotive ? TRUE : FALSE);
        record->SetPivot(0, leading);
        record->SetPivot(1, trailing);
        // The pivots stand on the railhead: the track's top plus its rail height.
        const double rail = mDoc.TrackDimension(mDoc.GetCurrentLayer(), IDocumentModel::kRailHeight);
        record->mPivot1.mHeight = record->mPivot2.mHeight = std::isfinite(rail) ? rail : 0.0;
        record->SetCouplers(front, front->Length3D(), rear, rear->Length3D());
        record->mMaxSpeed = kTopSpeedKmh / (mDoc.mModelScale * 216.0);
        mGroup->RefreshPlanBounds();
        return mGroup;
    }

private:
    WZVector3 At(double x, double y, double z) const { return WZVector3(x * mFactor, mY + y * mFactor, z * mFactor); }

    WZObject* Add(WZObject* member)
    {
        member->SetLayer(mDoc.GetCurrentLayer(), FALSE);
        mGroup->AddMember(member);
        return member;
    }

    // A closed cylinder from a to b (model metres) of radius r with that many sides.
    void AddCylinder(const WZVector3& a, const WZVector3& b, double radius, int sides, COLORREF colour)
    {
        auto* body = new WZMath(&mDoc);
        body->SetKind(WZMath::kCylinder);
        body->mStart = a;
        body->mEnd = b;
        body->SetRadius(radius);
        body->SetRadius2(radius);
        body->SetSides(sides);
        body->SetOptionBit4(TRUE);
        body->SetOptionBit5(TRUE);
        body->SetSmoothShading(sides > 4 ? TRUE : FALSE);
        body->SetColor(colour);
        body->SetCentre((a + b) * 0.5);
        Add(body);
    }

    // A box is a row of square prisms along the car, overlapping where its cross-section is not square:
    // a four-sided body keeps its square section square.
    void AddBox(const RollingStockPart& part, COLORREF colour)
    {
        const double height = part.z1 - part.z0;
        const double side = std::min(part.width, height);
        const int count = static_cast<int>(std::ceil(std::max(part.width, height) / side - 1e-9));
        const double radius = side / std::sqrt(2.0);
        for (int i = 0; i < count; ++i) {
            const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.5;
            const double y = part.width > height ? -part.width / 2.0 + side / 2.0 + t * (part.width - side) : 0.0;
            const double z = part.width > height ? part.z0 + side / 2.0 : part.z0 + side / 2.0 + t * (height - side);
            AddCylinder(At(part.x0, y, z), At(part.x1, y, z), radius * mFactor, 4, colour);
        }
    }

    void AddPart(const RollingStockPart& part)
    {
        const COLORREF colour = RGB(part.red, part.green, part.blue);
        switch (part.shape) {
        case RollingStockPart::kBox: AddBox(part, colour); break;
        case RollingStockPart::kTube:
            AddCylinder(At(part.x0, 0.0, part.z0), At(part.x1, 0.0, part.z0), part.width / 2.0 * mFactor, 24, colour);
            break;
        case RollingStockPart::kStack:
            AddCylinder(At(part.x0, 0.0, part.z0), At(part.x0, 0.0, part.z1), part.width / 2.0 * mFactor, 16, colour);
            break;
        }
    }

    // Two wheels on the rails of the family's gauge, whatever the full-size gauge.
    void AddWheelSet(double x)
    {
        const double radius = kWheelDiameter / 2.0 * mFactor;
        const double tread = mGauge * kTreadShare;
        for (double side : {-1.0, 1.0}) {
            const double y = side * mGauge / 2.0;
            const WZVector3 middle = At(x, 0.0, kWheelDiameter / 2.0) + WZVector3(0.0, y, 0.0);
            AddCylinder(middle - WZVector3(0.0, tread / 2.0, 0.0), middle + WZVector3(0.0, tread / 2.0, 0.0), radius,
                        16, RGB(30, 30, 30));
        }
    }

    WZObject* AddPoint(const WZVector3& at)
    {
        auto* point = new WZPoint(&mDoc);
        point->SetStartPoint(at);
        point->SetEndPoint(at);
        return Add(point);
    }

    // A coupler's line starts inside the body and reaches out to the length over couplers.
    WZObject* AddCoupler(double base, double reach)
    {
        const double z = kWheelDiameter;
        auto* line = new WZLine(&mDoc);
        line->SetStartPoint(At(base, 0.0, z));
        line->SetEndPoint(At(reach, 0.0, z));
        line->mFlags |= qvx::kFlagCoupler;
        // A line starts as track on a layer that makes new objects track; a coupler is none, or the car
        // would count as track to set cars on.
        line->SetTrack(FALSE, FALSE);
        return Add(line);
    }

    CDocInfo& mDoc;
    double mFactor;
    double mGauge;
    double mY;
    WZGroup* mGroup = nullptr;
};

bool BuildFamily(const RollingStockTable& table, const RollingStockFamily& family, const std::filesystem::path& target)
{
    NullProgramServices services;
    CQvxDoc library;
    library.mAsLibrary = true;
    library.mDocInfo.SetServices(&services);
    if (!library.OnNewDocument())
        return false;
    CDocInfo& doc = library.mDocInfo;
    doc.mModelScale = family.scale;
    doc.ApplyScale();
    double y = 0.0;
    for (const RollingStockVehicle& vehicle : table.vehicles) {
        VehicleBuilder builder(doc, family, y);
        doc.AddObject(builder.Build(vehicle), TRUE, TRUE);
        y += kLibrarySpacing / family.scale;
    }
    std::error_code error;
    std::filesystem::remove(target, error);
    if (!library.OnSaveDocument(target.string().c_str())) {
        std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
        return false;
    }
    return true;
}

} // namespace

bool BuildRollingStock(const std::string& tablePath, const std::string& folder)
{
    RollingStockTable table;
    std::string error;
    if (!ReadRollingStockTable(tablePath, table, error)) {
        std::fprintf(stderr, "%s: %s\n", tablePath.c_str(), error.c_str());
        return false;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    bool built = true;
    for (const RollingStockFamily& family : table.families)
        built = BuildFamily(table, family, std::filesystem::path(folder) / ("Rolling Stock " + family.library + ".qvx")) &&
                built;
    return built;
}

} // namespace qvx::content
