#pragma once
// Process-wide state of document transfers, and the texts that reading and writing show.

namespace qvx {

// Set while a document is read or written (the views show the wait cursor).
bool& TransferBusy();
// Set during every document transfer: the texture-in-use test then leaves the undo rings out.
bool& FileTransfer();
// Set while the saved meshes of a document are read.
bool& ReadingSavedMeshes();
// When the last document transfer ended (steady clock, ms; 0 before the first).
double& LastTransferEnd();

// Set while a long terrain or connect operation runs: saving waits for it.
bool& LongOperationBusy();
// Set when reading showed its refusal in a message box already.
bool& RefusalShown();

// Enters the texts of document files into the string table where they are missing.
void EnsureDocumentFileStrings();

} // namespace qvx
