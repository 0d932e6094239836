#pragma once
// Records inside the document file that other parts of the program define: the turnout data,
// symbol, catenary, texture and snapshot classes (created by their class name and read and written
// by their own Serialize), and the layer sets and cut-and-fill records, whose stored forms are
// written here for the document state's record classes.

#include "platform/core/Afx.h"

#include <memory>

class CDocInfo;
class CLayerList;
class WZCutAndFill;

namespace qvx {

// Records of the document's texture list: whether one is a texture with pixels, and whether it is
// in use, as CDocInfo::IsTextureInUse tells for textures (a record of another class counts as in use).
bool TextureHasPixels(const CObject* texture);
bool TextureInUse(CDocInfo& doc, const CObject* texture);

// Reads or writes a record of the named class in place (no class tag); on reading the record is
// created first when missing. A class that is not linked in raises a bad-class archive error.
void TransferRecord(CArchive& ar, std::unique_ptr<CObject>& record, const char* className);

// A layer set: its name, the active layer's number, the entry count and the entries.
void WriteLayerSet(CArchive& ar, const CLayerList& set);
void ReadLayerSet(CArchive& ar, CLayerList& set);

// A cut-and-fill record as an object record of class "WZCutAndFill", schema 1.
void WriteCutAndFill(CArchive& ar, const WZCutAndFill& record);
// Null for a null record; a record of another class or a reference to an earlier one is refused.
WZCutAndFill* ReadCutAndFill(CArchive& ar);

} // namespace qvx
