#pragma once
// Steps of reading a document that subsystems above the document carry out over the whole drawing.
// The program hands a document its steps; a document without them leaves the drawing as read.

class CDocInfo;

class IDocumentReadSteps {
public:
    virtual ~IDocumentReadSteps() = default;
    // Turns the marks of trains in files before version 140 into today's trains.
    virtual void ConvertOldTrains(CDocInfo& doc) = 0;
    // Links the track ends of the whole drawing.
    virtual void ConnectTrackEnds(CDocInfo& doc) = 0;
};
