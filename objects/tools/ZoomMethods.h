#pragma once
// IZoomMethods: what the zoom method entries ask of the document's zoom tool. The zoom tool
// implements it; a zoom tool without it makes the immediate methods do nothing.

class IZoomMethods {
public:
    virtual ~IZoomMethods() = default;
    // Availability of "Zoom in", "Zoom back" and "Zoom forward" for the document's view direction.
    virtual bool IsZoomInAvailable() const = 0;
    virtual bool CanStepBack() const = 0;
    virtual bool CanStepForward() const = 0;
    virtual void StepBack() = 0;
    virtual void StepForward() = 0;
    virtual void ZoomByFactor(double factor) = 0;
    virtual void ZoomToExtents() = 0;
    virtual void ZoomToFavorite() = 0;
    virtual void SetFavorite() = 0;
    virtual void ZoomFullPage() = 0;
};
