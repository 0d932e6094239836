#pragma once
// The program's 3D view: the render view, given the program's timed messages, and asked for
// frames by the program's idle processing.

#include "render3d/OpenGLView.h"

class CMainFrame;

class CQvxView3D : public COpenGLView {
    DECLARE_DYNCREATE(CQvxView3D)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

// Idle processing: asks the active 3D view for a frame while one is wanted. True when it asked.
bool Request3DFrame(CMainFrame* mainFrame);
