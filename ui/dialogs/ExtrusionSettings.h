#pragma once
// The extrusion dialog with the thickness and shading the user chose last (kept per user, the
// thickness as the document's units format it).

class CDocInfo;
class CWnd;

namespace qvx::ui {

// Offers the remembered thickness (one foot at first) and shading; on OK answers the thickness in
// metres, always finite and above zero, and remembers both. Text that is no such length is refused
// with a message, and the dialog shows again.
bool AskExtrusion(CDocInfo& doc, double& thickness, bool& smooth, CWnd* parent);

} // namespace qvx::ui
