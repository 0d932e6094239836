#pragma once
// The document's commands other than its tools. The command table and its handlers live above the
// document; the program gives each document one target, and CQvxDoc::OnCmdMsg passes on what its
// tool routing does not claim.

class CCmdUI;

class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // Runs the command; false when the target has no handler for the id.
    virtual bool RunCommand(int id) = 0;
    // Gives the item its state (Enable, SetCheck); false when the target has no rule for the id.
    virtual bool UpdateCommand(int id, CCmdUI& item) = 0;
    virtual bool HasHandler(int id) const = 0;
};
